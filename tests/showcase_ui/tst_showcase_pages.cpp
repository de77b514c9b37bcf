// Qt Quick tests of the gallery, the image detail page, the favourites pages and the photo
// preview, offscreen, against a small loopback backend or the local stack (see
// showcase_harness.h).

#include "quick_harness.h"
#include "showcase_harness.h"

#include <http.h>

#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQuickTest>

using namespace tolven;

#ifdef TOLVEN_GALLERY_ON_STACK
constexpr auto kBackend = test::QuickTestSetup::Backend::Stack;
#else
constexpr auto kBackend = test::QuickTestSetup::Backend::Offline;
#endif

class ShowcaseSetup : public test::QuickTestSetup
{
public:
    ShowcaseSetup() : QuickTestSetup("tst_showcase_pages", kBackend) {}

protected:
    void beforeEnvironment() override
    {
        qputenv("TMPDIR", m_tmp.path().toLocal8Bit());
    } // temporary files of this run (the picture cache follows the test HOME)
    void registerTypes() override
    {
        qmlRegisterSingletonInstance("ShowcaseTest", 1, 0, "Gallery",
                                     new test::ShowcaseHarness(env(), onStack(), this));
    }
    void prepareEngine(QQmlEngine *engine) override { MyHttpOverrides::install(engine); }

private:
    QTemporaryDir m_tmp;
};

#ifdef TOLVEN_GALLERY_ON_STACK
QUICK_TEST_MAIN_WITH_SETUP(tst_showcase_stack, ShowcaseSetup)
#else
QUICK_TEST_MAIN_WITH_SETUP(tst_showcase_pages, ShowcaseSetup)
#endif

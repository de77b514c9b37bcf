// Qt Quick tests of the emoji picker, the slide panel, the phrase panel and the Discover
// page, offscreen, on the virtual clock, without a backend (see pages_harness.h).

#include "pages_harness.h"
#include "quick_harness.h"

#include <QtQuickTest>

using namespace tolven;

class PagesSetup : public test::QuickTestSetup
{
public:
    PagesSetup() : QuickTestSetup("tst_pages_discover") {}

protected:
    void registerTypes() override
    {
        qmlRegisterSingletonInstance("TolvenPagesTest", 1, 0, "PagesHarness",
                                     new test::PagesHarness(env(), this));
    }
};

QUICK_TEST_MAIN_WITH_SETUP(tst_pages_discover, PagesSetup)

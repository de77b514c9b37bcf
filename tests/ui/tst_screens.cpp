// Qt Quick tests of the first screens, offscreen, without a backend (see screens_harness.h).

#include "quick_harness.h"
#include "screens_harness.h"

#include <QtQuickTest>

using namespace tolven;

class ScreensSetup : public test::QuickTestSetup
{
public:
    ScreensSetup() : QuickTestSetup("tst_screens") {}

protected:
    void registerTypes() override
    {
        qmlRegisterSingletonInstance("TolvenTest", 1, 0, "Harness", new test::ScreensHarness(env(), this));
    }
};

QUICK_TEST_MAIN_WITH_SETUP(tst_screens, ScreensSetup)

// Sign-up with an invite code, sign-out and sign-in through the screens, against the local
// stack: the whole shell in a window, the real services, taps and key strokes.

#include "test_env.h"

#include <app_launch_service.h>
#include <auth_service.h>
#include <main.h>
#include <service_registry.h>
#include <toast.h>
#include <translate.h>
#include <window_freamwork_controller.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace tolven;
using namespace Qt::Literals::StringLiterals;

class TestScreensE2E : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void signUpWithInviteCode();
    void signOutAndInAgain();
    void wrongPasswordShowsServerMessage();

private:
    QQuickItem *find(const QString &name) const;
    bool shown(const QString &name) const;
    bool waitShown(const QString &name, int ms = 5000) const;
    void click(const QString &name);
    void type(const QString &field, const QString &text);
    QString freshInviteCode();
    // Signs out directly, or as the user does: the settings panel's "Sign out".
    void signOut(bool throughSettings = false);

    std::unique_ptr<test::TestEnv> m_env;
    std::unique_ptr<QQuickView> m_view;
    QString m_email;
    QString m_password;
};

namespace {

QQuickItem *findIn(QQuickItem *item, const QString &name)
{
    if (!item)
        return nullptr;
    if (item->objectName() == name && item->isVisible())
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = findIn(child, name))
            return found;
    }
    return nullptr;
}

} // namespace

QQuickItem *TestScreensE2E::find(const QString &name) const { return findIn(m_view->contentItem(), name); }

// Shown: present, visible up to the root, and not behind a hidden ancestor.
bool TestScreensE2E::shown(const QString &name) const
{
    QQuickItem *item = find(name);
    for (QQuickItem *i = item; i; i = i->parentItem())
        if (!i->isVisible() || i->opacity() <= 0.0)
            return false;
    return item != nullptr;
}

// The screens fade in, so "shown" may need a moment.
bool TestScreensE2E::waitShown(const QString &name, int ms) const
{
    return QTest::qWaitFor([&] { return shown(name); }, ms);
}

void TestScreensE2E::click(const QString &name)
{
    QVERIFY2(waitShown(name, 10000), qPrintable(name + u" is not shown"_s));
    QQuickItem *item = find(name);
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(m_view.get(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

void TestScreensE2E::type(const QString &field, const QString &text)
{
    click(field);
    QQuickItem *item = find(field);
    QVERIFY(QTest::qWaitFor([&] { return item->hasActiveFocus(); }, 2000));
    for (const QChar ch : text)
        QTest::keyClick(m_view.get(), ch.toLatin1());
    QCOMPARE(item->property("text").toString(), text);
}

QString TestScreensE2E::freshInviteCode()
{
    QJsonObject body;
    body.insert(u"count"_s, 1);
    const QJsonObject answer = test::TestEnv::control("POST", u"/parse/invite-codes"_s, body);
    return answer.value(u"codes"_s).toArray().first().toString();
}

void TestScreensE2E::initTestCase()
{
    m_env = std::make_unique<test::TestEnv>(/*virtualClock=*/false);
    QString error;
    test::TestEnv::requireDevstack();
    const QString config = QString::fromLocal8Bit(qgetenv("TOLVEN_TEST_CONFIG"));
    QVERIFY2(prepareProcess({u"test_screens_e2e"_s, u"--config"_s, config}, &error), qPrintable(error));
    i18n::setCurrentLocale(QLocale(u"en_US"_s));
    test::collectLogLines(true);

    auto *launch = putService(new AppLaunchService);
    launch->initialize();

    m_view = std::make_unique<QQuickView>();
    m_view->engine()->addImportPath(u"qrc:/"_s);
    m_view->setResizeMode(QQuickView::SizeRootObjectToView);
    m_view->setSource(mainWindowUrl());
    QVERIFY2(m_view->status() == QQuickView::Ready,
             qPrintable(m_view->errors().isEmpty() ? QString() : m_view->errors().first().toString()));
    m_view->resize(1100, 760);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));

    QVERIFY(QTest::qWaitFor([&] { return launch->isReady(); }, 30000));
    QVERIFY(QTest::qWaitFor([&] { return shown(u"loginPage"_s); }, 10000));

    const quint32 salt = QRandomGenerator::global()->generate();
    m_email = u"Screens.%1@Example.org"_s.arg(salt, 8, 16, QLatin1Char('0'));
    m_password = u"pw-%1"_s.arg(salt % 100000);
}

void TestScreensE2E::cleanupTestCase()
{
    test::collectLogLines(false);
    m_view.reset();
    m_env.reset();
}

void TestScreensE2E::signUpWithInviteCode()
{
    // The stack's announcement covers the sign-in screen until it is closed.
    QVERIFY(waitShown(u"appLaunchDialog"_s));
    click(u"launchDialogClose"_s);
    QVERIFY(QTest::qWaitFor([&] { return !shown(u"appLaunchDialog"_s); }, 2000));

    const QString code = freshInviteCode();
    QVERIFY(!code.isEmpty());
    QVERIFY(waitShown(u"inviteCodeView"_s)); // the stack requires invitations
    type(u"inviteStepCodeField"_s, code);
    click(u"nextButton"_s);
    QVERIFY(waitShown(u"registerView"_s));
    type(u"signUpEmailField"_s, m_email);
    type(u"signUpPasswordField"_s, m_password);
    type(u"confirmPasswordField"_s, m_password);
    click(u"termsCheckBox"_s);
    Toast::instance().clearHistory();
    click(u"registerButton"_s);

    auto *auth = findService<AuthService>();
    QVERIFY(auth);
    QVERIFY(QTest::qWaitFor([&] { return auth->isLogin(); }, 20000));
    QVERIFY(waitShown(u"appWindowFreamwork"_s));
    QVERIFY(!shown(u"loginPage"_s));
    QCOMPARE(auth->userName(), m_email.toLower());
    QCOMPARE(Toast::instance().texts(u"error"_s), QStringList());
    // One mark for the new account and one for the sign-in that follows.
    QCOMPARE(Toast::instance().texts(u"success"_s).size(), 2);
}

void TestScreensE2E::signOut(bool throughSettings)
{
    auto *auth = findService<AuthService>();
    auto *windows = findService<WindowFreamworkController>();
    QVERIFY(windows);
    QSignalSpy registered(&ServiceRegistry::instance(), &ServiceRegistry::changed);
    test::clearLogLines();
    if (throughSettings) {
        click(u"tabMore"_s);
        QVERIFY(waitShown(u"logoutButton"_s));
        // The link is at the end of the panel's body: scroll it into view.
        QQuickItem *body = find(u"settingBody"_s);
        QVERIFY(body);
        auto *content = body->property("contentItem").value<QQuickItem *>();
        const qreal y = find(u"logoutButton"_s)->mapToItem(content, QPointF(0, 0)).y();
        const qreal end = body->property("contentHeight").toReal() - body->height();
        body->setProperty("contentY", qMax(0.0, qMin(y - 40, end)));
        QTest::qWait(50);
        click(u"logoutButton"_s);
    } else {
        auth->startLogout();
    }
    QVERIFY(QTest::qWaitFor([&] { return !auth->isLogin(); }, 10000));
    QVERIFY(QTest::qWaitFor([&] { return shown(u"loginPage"_s) && !find(u"appWindowFreamwork"_s); }, 5000));
    // No workspace was built on the way out: the signed-in user's controller is still the
    // registered one, and every chat of it has stopped recording.
    for (const QList<QVariant> &args : std::as_const(registered))
        QVERIFY(args.at(0).toString() != u"WindowFreamworkController"_s);
    QCOMPARE(findService<WindowFreamworkController>(), windows);
    for (SingleChatWindow *w : windows->chatWindowList()->windows())
        QVERIFY(w->controller()->isClosed());
    QVERIFY(QTest::qWaitFor([&] { return !shown(u"settingPage"_s); }, 3000));
    QCOMPARE(test::logLines().filter(u"TypeError"_s), QStringList());
    // A new launch page is the whole stack.
    QObject *navigation = m_view->rootObject()->findChild<QObject *>(u"navigation"_s);
    QVERIFY(navigation);
    QCOMPARE(navigation->property("depth").toInt(), 1);
    // Dismissed once, the announcement stays hidden for the rest of the run.
    QVERIFY(!shown(u"appLaunchDialog"_s));
}

void TestScreensE2E::signOutAndInAgain()
{
    signOut(/*throughSettings=*/true);
    // A new sign-in screen: the invite step again, with empty fields.
    QVERIFY(waitShown(u"inviteCodeView"_s));
    QCOMPARE(find(u"inviteStepCodeField"_s)->property("text").toString(), QString());
    click(u"inviteSignInLink"_s);
    QVERIFY(waitShown(u"loginView"_s));
    type(u"signInEmailField"_s, m_email);
    type(u"signInPasswordField"_s, m_password);
    click(u"signInButton"_s);

    auto *auth = findService<AuthService>();
    QVERIFY(QTest::qWaitFor([&] { return auth->isLogin(); }, 20000));
    QVERIFY(waitShown(u"appWindowFreamwork"_s));
    QCOMPARE(auth->userName(), m_email.toLower());
    // The new workspace's chats are the only ones recording this user's history.
    QVERIFY(QTest::qWaitFor([&] { return findService<WindowFreamworkController>()->currentWindow(); }, 5000));
    QCOMPARE(test::logLines().filter(u"recorder took over"_s), QStringList());
    QCOMPARE(test::logLines().filter(u"TypeError"_s), QStringList());
}

void TestScreensE2E::wrongPasswordShowsServerMessage()
{
    signOut();
    click(u"inviteSignInLink"_s);
    type(u"signInEmailField"_s, m_email);
    type(u"signInPasswordField"_s, m_password + u"x"_s);
    Toast::instance().clearHistory();
    click(u"signInButton"_s);

    QVERIFY(QTest::qWaitFor([&] { return !Toast::instance().texts(u"error"_s).isEmpty(); }, 20000));
    QCOMPARE(Toast::instance().texts(u"error"_s), QStringList{u"Invalid username/password."_s});
    // Still on the sign-in form with what was typed.
    QVERIFY(!findService<AuthService>()->isLogin());
    QVERIFY(waitShown(u"loginView"_s));
    QCOMPARE(find(u"signInEmailField"_s)->property("text").toString(), m_email);
    QVERIFY(!shown(u"appWindowFreamwork"_s));
}

QTEST_MAIN(TestScreensE2E)

#include "test_screens_e2e.moc"

// The query wrapper with a fake query manager: Init and its box, the seven paths, the
// forwarders, the missing-object error before Init, and the two events.

#include "clsQueryWrapper.h"

#include "HostTestSupport.h"

#include "ExpectedCriticalError.h"
#include "ModGeneral.h"

#include "Dispatch.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {

using hosttest::FakeQueryManager;

class QueryWrapperTest : public ::testing::Test {
protected:
    // Registered before each test body, since Init can only make a manager while the factory is in
    // place.
    void SetUp() override { FakeQueryManager::registerFake(); }
    // Runs while m_wrapper still holds its manager. Clearing made() drops only weak pointers, so
    // no manager is destroyed by it, and index 0 is again the first manager in the next test.
    void TearDown() override { FakeQueryManager::unregisterFake(); }

    // Gives null both for an index nothing was made for and for a manager already destroyed.
    // Otherwise the caller shares ownership for as long as it keeps the result.
    static std::shared_ptr<FakeQueryManager> madeAt(size_t i) {
        return i < FakeQueryManager::made().size() ? FakeQueryManager::made()[i].lock() : nullptr;
    }

    zyltest::ScriptedDialogsScope m_dialogs;
    clsQueryWrapper m_wrapper;
};

TEST_F(QueryWrapperTest, MembersBeforeInitRaiseTheMissingObjectError) {
    const QList<QPair<const char*, std::function<void()>>> members = {
        {"Visible", [&] { m_wrapper.Visible(); }},
        {"Visible =", [&] { m_wrapper.setVisible(true); }},
        {"hWnd", [&] { m_wrapper.hWnd(); }},
        {"Unload", [&] { m_wrapper.Unload(); }},
        {"Show", [&] { m_wrapper.Show("BP"); }},
        {"ShowDialog", [&] { m_wrapper.ShowDialog("BP"); }},
        {"SetFocus", [&] { m_wrapper.SetFocus(); }},
        {"OpenQuery", [&] { m_wrapper.OpenQuery("a.zylq"); }},
        {"QueryResults", [&] { m_wrapper.QueryResults(); }},
        {"CriteriaConstructor", [&] { m_wrapper.CriteriaConstructor(); }},
        {"AllowMultiSelection", [&] { m_wrapper.setAllowMultiSelection(true); }},
    };
    for (const auto& [name, call] : members) EXPECT_EQ(zyltest::errorOf(call), zyl::err::ObjectVariableNotSet) << name;
    // None of the calls may make a manager on demand; only Init does.
    EXPECT_TRUE(FakeQueryManager::made().empty());
}

TEST_F(QueryWrapperTest, InitHandsTheSevenPathsInOrderAndLaterPathsDoNotReachTheManager) {
    // Each path has a text of its own, so two paths handed over in the wrong order show up in
    // initPaths.
    m_wrapper.setQueryResFilePath("res");
    m_wrapper.setQueryXmlFilePath("query");
    m_wrapper.setQueryXmlMenuPath("menu");
    m_wrapper.setClientPrefXmlPath("pref");
    m_wrapper.setAdminObjDefFilePath("objdef");
    m_wrapper.setAuthFilePath("auth");
    m_wrapper.setZylHelpFilePath("help");
    m_wrapper.Init();
    const auto manager = madeAt(0);
    ASSERT_TRUE(manager);
    EXPECT_EQ(manager->initPaths, QStringList({"res", "query", "menu", "pref", "objdef", "auth", "help"}));

    // Set by name after Init, the path changes in the wrapper only. Entry 5 of initPaths, the
    // sixth argument, keeps "auth", and the single "Init" in calls shows that the manager was not
    // initialised again.
    zyl::SetProperty(&m_wrapper, "AuthFilePath", "later");
    EXPECT_EQ(m_wrapper.AuthFilePath(), "later");
    EXPECT_EQ(manager->initPaths.at(5), "auth");
    EXPECT_EQ(manager->calls, QStringList{"Init"});
}

TEST_F(QueryWrapperTest, TheForwardersReachTheManagerAndGiveItsAnswers) {
    m_wrapper.Init();
    const auto manager = madeAt(0);
    ASSERT_TRUE(manager);
    m_wrapper.Show("BP");
    m_wrapper.ShowDialog("ZYL");
    m_wrapper.setAllowMultiSelection(true);
    m_wrapper.SetFocus();
    // The fake accepts only names ending in ".zylq", so the two calls prove that the wrapper
    // returns the manager's answer in both directions.
    EXPECT_TRUE(m_wrapper.OpenQuery("saved.zylq"));
    EXPECT_FALSE(m_wrapper.OpenQuery("saved.txt"));
    // The fake answers true by default; with false the test can tell a forwarded answer from a
    // fixed one.
    manager->unloadAnswer = false;
    EXPECT_FALSE(m_wrapper.Unload());
    EXPECT_EQ(manager->calls, QStringList({"Init", "Show BP", "ShowDialog ZYL", "AllowMultiSelection 1", "SetFocus",
                                           "OpenQuery saved.zylq", "OpenQuery saved.txt", "Unload"}));
    // The fake does not record hWnd, visibility or the two objects in calls, so these are checked
    // by what they return or change.
    EXPECT_EQ(m_wrapper.hWnd(), 4711);
    m_wrapper.setVisible(true);
    EXPECT_TRUE(manager->visible);
    // The name is written in small letters on purpose: access by name must find Visible in another
    // letter case.
    EXPECT_EQ(zyl::GetProperty(&m_wrapper, "visible"), QVariant(true));
    EXPECT_EQ(m_wrapper.QueryResults(), &manager->results);
    EXPECT_EQ(m_wrapper.CriteriaConstructor(), &manager->criteria);
}

TEST_F(QueryWrapperTest, TheManagersEventsReachTheOwnerUnchanged) {
    m_wrapper.Init();
    const auto manager = madeAt(0);
    ASSERT_TRUE(manager);
    // The spies listen to the wrapper, not to the manager, so they count only what is passed on.
    QSignalSpy completed(&m_wrapper, &clsQueryWrapper::DialogCompleted);
    QSignalSpy action(&m_wrapper, &clsQueryWrapper::QueryAction);
    const QString results = zyltest::u("<RESULTS><ROW ITEM.ITEM_KEY=\"P-1000\"/>…</RESULTS>");
    manager->raiseDialogCompleted(results);
    manager->raiseQueryAction(4);
    ASSERT_EQ(completed.size(), 1);
    EXPECT_EQ(completed.at(0).at(0).toString(), results);
    ASSERT_EQ(action.size(), 1);
    EXPECT_EQ(action.at(0).at(0).toInt(), 4);
}

TEST_F(QueryWrapperTest, InitTwiceReleasesTheFirstManagerWhoseEventsNoLongerArrive) {
    m_wrapper.Init();
    // made() holds weak pointers only. Without this strong one the first manager would be gone
    // after the second Init and could not raise anything.
    std::shared_ptr<FakeQueryManager> first = madeAt(0);  // kept alive here to raise its events
    m_wrapper.Init();
    const auto second = madeAt(1);
    ASSERT_TRUE(first && second);
    QSignalSpy action(&m_wrapper, &clsQueryWrapper::QueryAction);
    first->raiseQueryAction(3);
    EXPECT_EQ(action.size(), 0) << "the released manager's events are not passed on";
    second->raiseQueryAction(3);
    EXPECT_EQ(action.size(), 1);
    // A count of 1 is the local pointer alone. Giving it up must then destroy the object, which
    // the expired entry in made() confirms.
    EXPECT_EQ(first.use_count(), 1) << "the wrapper holds the first manager no more";
    first.reset();
    EXPECT_TRUE(FakeQueryManager::made()[0].expired());
}

TEST_F(QueryWrapperTest, AFailedInitShowsOneBoxAndKeepsWhatItMade) {
    // The fake raises this text inside its Init, after the wrapper has already made the object.
    FakeQueryManager::initFailure() = "The query files cannot be read.";
    m_wrapper.Init();
    const auto& records = zyltest::scriptedDialogs().records();
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records.at(0).title, ModGeneral::ProgramName());
    EXPECT_EQ(records.at(0).text, "The query files cannot be read.");
    EXPECT_EQ(records.at(0).icon(), zyl::vb::Critical);
    EXPECT_EQ(m_wrapper.hWnd(), 4711) << "the manager made before the failure is held";

    // No manager to be made: the box, and the wrapper still holds the manager it had.
    FakeQueryManager::initFailure().clear();
    // With the failure text cleared and the factory gone, the next Init fails earlier, at making
    // the object, and ends with error 429.
    zyl::unregisterComponent(clsQueryWrapper::queryManagerProgId());
    // Stays in scope to the end of the test, so it covers the Init of the fresh wrapper below too.
    const zyltest::ExpectedCriticalError noManager(QStringLiteral("QueryManager:Init"), zyl::err::CannotCreateObject);
    m_wrapper.Init();
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records.at(1).title, ModGeneral::ProgramName());
    EXPECT_EQ(records.at(1).text.toStdString(), "The query manager could not finish what it was doing: a part of the program could not be started.");
    EXPECT_TRUE(records.at(1).details.contains(QStringLiteral("Error Number #:429"))) << records.at(1).details.toStdString();
    // The manager from the first Init still answers: a failed attempt to make a new one does not
    // drop the old one.
    EXPECT_EQ(m_wrapper.hWnd(), 4711);

    // This wrapper never had a manager to fall back on. After its failed Init the members raise
    // the same error as before any Init.
    clsQueryWrapper fresh;
    fresh.Init();
    EXPECT_EQ(records.size(), 3);
    EXPECT_EQ(zyltest::errorOf([&] { fresh.Visible(); }), zyl::err::ObjectVariableNotSet);
}

}  // namespace

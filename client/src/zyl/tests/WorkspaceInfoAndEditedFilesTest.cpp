// The workspace-info document the program writes and reads, the edited-files list and the
// active-workspace view.

#include "IActiveWorkspace.h"
#include "IEditedFiles.h"
#include "IWorkspaceControl.h"
#include "WorkspaceControlStandIn.h"
#include "ModContainer.h"
#include "clsEditedFiles.h"
#include "clsWorkspaceMgr.h"
#include "modGlobals.h"

#include "ZylTestSupport.h"

#include "Dispatch.h"
#include "Variant.h"
#include "xml/Xml.h"

#include <gtest/gtest.h>

namespace {

// The empty space text pins the exact string; the table cases parse the result instead. The parser
// decodes entities once, so "R&D plan.zylitms" comes back unchanged only if BuildWorkspaceInfo
// encoded it exactly once. Encoding twice would give back "R&amp;D", and not encoding would make
// loadXML fail.
TEST(WorkspaceInfoTest, BuildWorkspaceInfoWritesTheThreeElementsEncodedOnce) {
    EXPECT_EQ(ModContainer::BuildWorkspaceInfo("ITEM_STRUCTURE", "a.zylitms", ""),
              "<ZYL_WORKSPACE_INFO><TYPE>ITEM_STRUCTURE</TYPE><FILENAME>a.zylitms</FILENAME><CONST_XML_FILE_STRING>"
              "</CONST_XML_FILE_STRING></ZYL_WORKSPACE_INFO>");
    const struct {
        const char* name;
        QString fileName, space, expectedSpace;
    } cases[] = {
        {"a file name with &", "R&D plan.zylitms", "", ""},
        {"a file name that tries to name a type", "x</FILENAME><TYPE>DOC_COLLECTION</TYPE><FILENAME>", "", ""},
        {"a space document with its declaration", "a.zylitms",
         "<?xml version=\"1.0\"?>\n<SPACE><DATA>1</DATA><NAME>P &amp; Q</NAME></SPACE>",
         "<SPACE><DATA>1</DATA><NAME>P &amp; Q</NAME></SPACE>"},
        {"a space text that is not XML", "a.zylitms", "<SPACE><DATA></SPACE>", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString info = ModContainer::BuildWorkspaceInfo("ITEM_STRUCTURE", c.fileName, c.space);
        zyl::XmlDocument doc;
        ASSERT_TRUE(doc.loadXML(info)) << info.toStdString();
        // The // search looks at every depth, so markup in the file name that became a real TYPE
        // element would make the count 2. The FILENAME check below then shows that the same markup
        // survived as plain text.
        EXPECT_EQ(doc.selectNodes("//TYPE").length(), 1);
        EXPECT_EQ(doc.selectSingleNode("/ZYL_WORKSPACE_INFO/TYPE").text(), "ITEM_STRUCTURE");
        EXPECT_EQ(doc.selectSingleNode("/ZYL_WORKSPACE_INFO/FILENAME").text(), c.fileName);
        const zyl::XmlNode space = doc.selectSingleNode("/ZYL_WORKSPACE_INFO/CONST_XML_FILE_STRING");
        // The space document is held as child elements, not as escaped text, so the children's
        // markup is joined for the comparison. The XML declaration is gone by then, since it may
        // not stand inside another element, and text that does not parse leaves the element empty.
        QString inner;
        for (const zyl::XmlNode& child : space.childNodes()) inner += child.xml();
        EXPECT_EQ(inner, c.expectedSpace);
    }
}

// Acceptance depends on the root's name without regard to case, and on a TYPE with text at any
// depth below it. FILENAME is not required, as the lower-case row shows.
TEST(WorkspaceInfoTest, TheReaderTakesTheRootInAnyCaseAndNeedsAType) {
    const struct {
        const char* name;
        QString info;
        bool accepted;
        QString type;
    } cases[] = {
        {"as written", ModContainer::BuildWorkspaceInfo("DOC_COLLECTION", "", ""), true, "DOC_COLLECTION"},
        {"root in lower case, TYPE nested", "<zyl_workspace_info><X><TYPE>EO_STRUCTURE</TYPE></X></zyl_workspace_info>",
         true, "EO_STRUCTURE"},
        {"no TYPE", "<ZYL_WORKSPACE_INFO><FILENAME>a</FILENAME></ZYL_WORKSPACE_INFO>", false, ""},
        {"an empty TYPE", "<ZYL_WORKSPACE_INFO><TYPE/></ZYL_WORKSPACE_INFO>", false, ""},
        {"another root", "<SPACE><TYPE>ITEM_STRUCTURE</TYPE></SPACE>", false, ""},
        {"not XML", "<ZYL_WORKSPACE_INFO><TYPE>A</ZYL_WORKSPACE_INFO>", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh variable for each row keeps the type of an accepted row from showing up in a
        // later one. The refused rows expect it to be still empty.
        QString type;
        EXPECT_EQ(ModContainer::ReadWorkspaceType(c.info, type), c.accepted);
        EXPECT_EQ(type, c.type);
    }
}

// Three Add calls with two spellings leave a count of 1, so neither a repeat nor a change of case
// makes a second entry or raises an error.
TEST(EditedFilesTest, IdentifiersAreOneEntryWhateverTheirCase) {
    zyltest::ScriptedDialogsScope dialogs;
    clsEditedFiles files;
    EXPECT_FALSE(files.Exists("F-1"));
    files.Add("F-1");
    files.Add("F-1");
    files.Add("f-1");
    EXPECT_EQ(files.Items().Count(), 1);
    EXPECT_TRUE(files.Exists("f-1"));
    files.Remove("F-2");  // not there: nothing happens
    EXPECT_EQ(files.Items().Count(), 1);
    // The call goes by name at run time, with the method name in lower case too, so both the
    // member lookup and the identifier must ignore case for F-1 to disappear.
    zyl::CallByName(&files, QStringLiteral("remove"), QVariantList{"f-1"});
    EXPECT_FALSE(files.Exists("F-1"));
    EXPECT_TRUE(zyltest::scriptedDialogs().records().isEmpty());
}

// The workspaces and components reach the list through its interface, taken where the host
// hands it out: the list itself answers, anything else fails there with 13, no list with 91.
TEST(EditedFilesTest, TheListIsReachedThroughItsInterface) {
    zyltest::ScriptedDialogsScope dialogs;
    clsEditedFiles files;
    // The reference is to the same object as files, not to a copy: what is added through one is
    // found through the other. files must therefore outlive list.
    IEditedFiles& list = zyl::editedFilesOf(zyl::vbObject(&files));
    list.Add("F-7");
    EXPECT_TRUE(files.Exists("f-7"));
    list.Remove("F-7");
    EXPECT_FALSE(list.Exists("F-7"));

    QObject other;
    EXPECT_EQ(zyltest::errorOf([&] { zyl::editedFilesOf(zyl::vbObject(&other)); }), zyl::err::TypeMismatch);
    EXPECT_EQ(zyltest::errorOf([] { zyl::editedFilesOf(zyl::vbObject(nullptr)); }), zyl::err::ObjectVariableNotSet);
}

// The workspace manager's active control, as far as the view reads it.
class ViewTestControl : public QObject, public zyltest::WorkspaceControlStandIn {
    Q_OBJECT
    Q_INTERFACES(IWorkspaceControl)
    Q_PROPERTY(QString strSpaceType MEMBER spaceType)
    Q_PROPERTY(QString strObjectType MEMBER objectType)
    Q_PROPERTY(int dtmEffectiveDate MEMBER effectiveDate)
public:
    // spaceType and key are inherited, so they are assigned in the body; a member initialiser list
    // can only name the class's own members and direct bases.
    ViewTestControl() {
        spaceType = "ITEM_STRUCTURE";
        key = "3";
    }
    QString objectType = "ITEM";
    int effectiveDate = 45000;
};


// One view is used throughout, so the order of steps matters: the empty answers come before the
// first successful read, and they must not be kept, or the later ITEM_STRUCTURE would never
// appear.
TEST(ActiveWorkspaceViewTest, ReadsThroughToTheActiveControlAndKeepsWhatItRead) {
    IActiveWorkspace view;
    EXPECT_EQ(view.strSpaceType(), "");  // no workspace manager
    // The manager's own host makes its dialogs and reads the preferences as it is made.
    zyltests::ProgramTree tree;
    zyltests::registerProgramComponents();
    clsWorkspaceMgr manager;
    ViewTestControl control;
    modGlobals::SetWorkspacesMgr(&manager);
    EXPECT_EQ(view.strSpaceType(), "");  // no workspace open
    EXPECT_EQ(view.KEY(), "");
    manager.setActiveSpace(&control);
    // This read goes by name in lower case, while the reads below call the view's methods
    // directly.
    EXPECT_EQ(zyl::vbText(zyl::GetProperty(&view, QStringLiteral("strobjecttype"))), "ITEM");
    EXPECT_EQ(view.strSpaceType(), "ITEM_STRUCTURE");
    EXPECT_EQ(view.dtmEffectiveDate(), 45000);
    EXPECT_EQ(view.KEY(), "3");
    // The control has no such member: KEY ignores the error, a kept property raises it.
    EXPECT_EQ(zyltest::errorOf([&] { view.arrVisibleTabs(); }), zyl::err::MemberNotSupported);
    // With no active control there is nothing to read from, so a value that still comes back was
    // stored by the view earlier. KEY is asked for afresh and turns empty.
    manager.setActiveSpace(nullptr);
    EXPECT_EQ(view.strSpaceType(), "ITEM_STRUCTURE");  // kept
    EXPECT_EQ(view.KEY(), "");                         // not kept
    // The global pointer refers to a local manager, so it is cleared before that manager is
    // destroyed at the end of the test. Without a manager, even the kept space type is no longer
    // returned.
    modGlobals::SetWorkspacesMgr(nullptr);
    EXPECT_EQ(view.strSpaceType(), "");
}

}  // namespace

#include "WorkspaceInfoAndEditedFilesTest.moc"

#pragma once
// The catalogue of the codes the server answers with: each code once, with the sentence it
// stands for and the section of docs/PROTOCOL.md that documents it. Every message the server
// writes takes its code from here (code::NotFound, ...; a code converts to the QString that
// the reply carries), and no source of the server spells a code elsewhere: CodesTest reads the
// sources and docs/PROTOCOL.md and fails on a code written outside this list, a code the
// document does not have in its section, and a code the document has that this list lacks.
//
// To add a code: one line below, the code in its section of docs/PROTOCOL.md, and the
// refusal made with code::<Name>.

#include <QString>

#include <vector>

namespace pdm {

struct Code {
    const char* text;      // as the reply carries it: "E-030407-OBJ-NOT_FOUND"
    const char* sentence;  // what it means, as docs/PROTOCOL.md says it
    const char* section;   // the section of docs/PROTOCOL.md that documents it: "5.3"
    QString str() const { return QString::fromLatin1(text); }
    operator QString() const { return str(); }
};

// X(name, code, sentence, section of docs/PROTOCOL.md)
#define PDM_CODES(X)                                                                                                  \
    /* The request as a whole and the generic method answers (section 5.3) and the limits (5.4). */                  \
    X(Malformed, "E-000001-REQ-MALFORMED", "the request cannot be read: not UTF-8, not well-formed, no Method", "5.3") \
    X(UnknownMethod, "E-000002-REQ-UNKNOWN_METHOD", "the server has no method of that name", "5.3")                  \
    X(MissingPart, "E-000003-REQ-MISSING_PART", "a fragment the method needs is missing", "5.3")                     \
    X(BadCondition, "E-000004-REQ-BAD_CONDITION", "a condition of the query cannot be read", "5.3")                 \
    X(ServerInternal, "E-000005-SRV-INTERNAL", "the server failed inside the method; its data is as before", "5.3")  \
    X(BadValue, "E-000006-REQ-BAD_VALUE", "a value cannot be read or holds a character XML 1.0 forbids", "5.3")     \
    X(TooDeep, "E-000007-REQ-TOO_DEEP", "the request or its conditions nest deeper than the limit", "5.4")         \
    X(TooManyMethods, "E-000008-REQ-TOO_MANY_METHODS", "the request holds more methods than the limit", "5.4")     \
    X(TooManyFields, "E-000009-REQ-TOO_MANY_FIELDS", "SELECT_FIELDS names more fields than the limit", "5.4")       \
    X(TooManyConditions, "E-000010-REQ-TOO_MANY_CONDITIONS", "the query holds more conditions than the limit", "5.4") \
    X(ReplyTooLarge, "E-000011-REQ-REPLY_TOO_LARGE", "the reply would grow beyond the limit", "5.4")                \
    X(TooManySteps, "E-000014-REQ-TOO_MANY_STEPS", "a STEPS parameter names more steps than the limit", "5.4")     \
    X(PatternTooLong, "E-000015-REQ-PATTERN_TOO_LONG", "a search pattern is longer than the limit", "5.4")          \
    X(UnknownLink, "E-000012-REQ-UNKNOWN_LINK", "a link the schema does not know, or not between those types", "5.3") \
    X(UnknownField, "E-000013-REQ-UNKNOWN_FIELD", "an element that is no field of the type or the link", "5.3")     \
    X(NotFound, "E-030407-OBJ-NOT_FOUND", "a keyed object does not exist (or the user may not read it)", "5.3")     \
    X(LinkExists, "S-040201-LINK-EXISTS", "the link exists already", "5.3")                                          \
    /* Login and sessions (section 5.3, envelope). */                                                                \
    X(LoginFailed, "E-060001-AUTH-LOGIN_FAILED", "unknown user, wrong password, or too many failed logins", "5.3")  \
    X(NoSession, "E-060002-AUTH-NO_SESSION", "no session, or one that is unknown or ended", "5.3")                  \
    X(ServerBlocked, "E-060006-SERVER_IS_BLOCKED", "the server is switched to blocked", "5.3")                      \
    X(NotProjectMember, "E-140004-NOT_PROJECT_MEMBER", "the project is not one of the user's projects", "5.3")      \
    /* Rights (3.1) and revisions out of work (3.2). */                                                              \
    X(NoRight, "W-002013-WF-USER-NO-AUTH", "the user has not the right to change the object", "3.1")               \
    X(NoOrderRole, "W-002014-COMM-USER-NO-AUTH", "only the order's author, its responsible or an administrator", "3.1") \
    X(NotEditable, "E-000405-TRANS-NOT_EDITABLE", "the revision or field cannot be changed in place", "3.2")        \
    X(ParentNotWip, "E-010061-STRUCT-PARENT_NOT_WIP", "the parent revision of the structure line is not in work", "3.2") \
    X(DocumentNotWip, "E-010062-DOC-NOT_WIP", "a document revision that keeps the link or record is not in work", "3.2") \
    /* Trees and collections (section 6.1). */                                                                      \
    X(WrongMode, "E-010095-STRUCT-WRONG_MODE", "the structure's root opens in the other mode", "6.1")               \
    X(NeverEffective, "W-010004-EFF-NEVER_EFFECTIVE", "the released root has never been effective", "6.1")          \
    X(BeforeEffective, "E-010091-EFF-DATE_BEFORE_FROM", "the date asked for lies before the root is effective", "6.1") \
    X(AfterEffective, "E-010092-EFF-DATE_AFTER_THRU", "the date asked for lies after the root's effectivity", "6.1") \
    X(SomeNotFound, "W-030408-OBJ-SOME_NOT_FOUND", "some of the objects of a collection were not found", "6.1")     \
    /* Files (9.1). */                                                                                               \
    X(FileNotStaged, "E-050003-FILE-NOT_STAGED", "no file was uploaded under that name", "9.1")                     \
    /* Object updates (11.2). */                                                                                     \
    X(NotLockOwner, "E-050002-FILE-NOT_LOCK_OWNER", "the file is locked by another user", "11.2")                   \
    X(InvalidTimeRange, "E-000603-FRM-INVALID_TIME_RNG", "the date range ends before it begins", "11.2")            \
    X(MustClassify, "E-120010-MUST_CLASSIFY_STD_ITEM", "a standard item must be classified", "11.2")               \
    X(DependencyRefused, "E-080006", "a value the definitions' dependencies do not allow", "11.2")                  \
    X(NoUpdateInProcess, "W-000532-WRKF-NO_UPD_PROCCESS", "the route step cannot be changed in its state", "11.2")       \
    /* Link changes (11.3, 11.3.1). */                                                                               \
    X(LinkNotFound, "E-030409-LINK-NOT_FOUND", "no link matches the ends and identity attributes", "11.3")         \
    X(FindNumberTaken, "E-010063-STRUCT-FIND_NO_TAKEN", "another line of the parent has that find number", "11.3")  \
    X(StructureCycle, "E-010064-STRUCT-CYCLE", "the line would make an item its own part", "11.3.1")                 \
    /* Task list (11.6). */                                                                                          \
    X(TaskTaken, "E-000044-WF-TASK_TAKEN", "another member of the group has picked up the task", "11.6")                  \
    X(NotGroupMember, "E-000045-WF-NOT_GROUP_MEMBER", "the user given is no other member of the step's group", "11.6")       \
    X(BadResumeStep, "E-000046-WF-BAD_RESUME_STEP", "the order cannot resume at that step", "11.6")                 \
    X(LockedFilesStep, "E-010136-WF-LOCKED_FILES", "files of the step's documents are locked", "11.6")              \
    /* Objects the attributes control makes (11.7). */                                                               \
    X(InvalidKey, "E-000018-TRANS-INVLD_IDENT_FLD_VAL", "a key holds a character other than letters, digits, '.', '_', '-'", "11.7") \
    X(DuplicateKey, "E-000402-TRANS-DUPLICATEDKEY", "an object of that key exists already", "11.7")                 \
    X(NotByRequest, "E-00080001", "objects of that type are not made or changed by users", "11.7")                  \
    /* The attached-items tab (11.8). */                                                                             \
    X(FileLockedOut, "E-00CNT-1207", "a file of the object is locked", "11.8")                                      \
    X(AffectedHeld, "W-009180-TOP-LOCK-OBJ", "the affected item is held by the open modification", "11.8")          \
    X(OwnerProjectKept, "E-140003-ERR_UNAUTH_OWNER_PROJ", "the object's owner project cannot be withdrawn", "11.8") \
    /* Revisions and projects (11.9). */                                                                             \
    X(AlreadyOut, "E-010107-REV-ALREADY_OUT", "the revision is checked out already", "11.9")                        \
    X(NoNextRevision, "E-010108-REV-NO_NEXT", "no revision comes after the last one", "11.9")                       \
    X(NotReleased, "E-010109-REV-NOT_RELEASED", "the revision is not released", "11.9")                             \
    X(NotCheckedOut, "E-010110-REV-NOT_CHECKED_OUT", "the revision is not checked out", "11.9")                     \
    X(UndoNotAllowed, "E-010111-REV-UNDO_NOT_ALLOWED", "the check-in cannot be taken back", "11.9")                     \
    X(AuthObsolete, "W-000028-AUTH-OBSOLETE", "an obsolete object is not authorised to projects", "11.9")           \
    X(NotOwnedByProject, "E-140001-NOT_OWNED_BY_CURR_PROJ", "the object is not owned by the current project", "11.9") \
    X(DesignedOutside, "E-140002-ERR_DESIGN_EXTERN", "the object is designed outside the user's projects", "11.9")  \
    /* The order as a whole (11.10). */                                                                              \
    X(EngineOff, "E-000038-WF-PROGRESS", "the workflow engine is not running", "11.10")                             \
    X(TaskWindowProgress, "E-000039-WF-PROGRESS", "the order or its step is not in the state the action needs", "11.10")        \
    X(IncompleteStep, "E-000042-WF-PROGRESS", "a step of the order's route is incomplete", "11.10")                \
    X(CommentRequired, "E-000043-WF-COMMENT_REQUIRED", "the action needs a comment", "11.10")                       \
    X(DuplicateOrder, "E-000401-TRANS-DUPLICATE", "an engineering order of that number exists already", "11.10")   \
    X(CannotLaunch, "E-010135-CANNOT_LAUNCH_BP", "files of the order's documents are locked", "11.10")             \
    X(IncompleteMap, "W-000511-WRKF-INIT_MAP_NOT_COMPLT", "the order lacks its responsible or description", "11.10") \
    X(LockedByOrder, "W-000529-WFKF-LOCK-OBJ", "another open order holds the object locked", "11.10")              \
    X(OrderCompleted, "W-002015-WF-EO-COMP", "the order is completed", "11.10")                                     \
    X(ObjectNoRight, "W-002018-WF-OBJ_NO-AUTH", "the user may not change an object of the order", "11.10")          \
    X(ResponsibleNoProject, "W-009407-WRKF-RES_USER_NO_AUTH_PROJ", "the responsible is no member of the project", "11.10") \
    X(ResponsibleNoRight, "W-009408-WRKF-RES_USER_NO_AUTH", "the responsible has not the right", "11.10")           \
    /* Copying and deleting (11.11) and alternates (11.13). */                                                       \
    X(InUse, "E-010066-STRUCT-IN_USE", "the object is used in a structure", "11.11")                                \
    X(AlternateSelf, "E-010065-STRUCT-ALT_SELF", "an alternate of a line cannot be the line's own child", "11.13")   \
    /* A document's files across its revisions (11.15). */                                                          \
    X(FileLocked, "E-050001-FILE-LOCKED", "the file is locked", "11.15")                                            \
    X(FileNotCheckedOut, "E-050004-FILE-NOT_CHECKED_OUT", "the file is not checked out", "11.15")

namespace code {
#define PDM_DECLARE_CODE(name, text, sentence, section) inline constexpr Code name{text, sentence, section};
PDM_CODES(PDM_DECLARE_CODE)
#undef PDM_DECLARE_CODE
}  // namespace code

// Every code of the catalogue, in its order.
const std::vector<const Code*>& allCodes();

}  // namespace pdm

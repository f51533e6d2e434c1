/*
 * Turns one TASK element into a typed record and the record into grid rows. Loading is driven by a
 * table that sends each attribute to a text slot or a 16-bit flag slot; the attached-objects list
 * is split into four booleans afterwards. The read marks, font style and font colour are not
 * stored but worked out from the loaded text at each call. GetRowData gathers loaded and derived
 * values into a two-column array, so a record has to be loaded before its row means anything.
 */
#include "clsTask.h"

#include "VbError.h"
#include "clsDate.h"
#include "modTaskList.h"

namespace {

// The 16-bit conversion of an action flag: a whole number from -32,768 to 32,767, blanks
// around it allowed; empty, fractional or other text fails.
qint16 toFlag(const QString& text) {
    bool ok = false;
    // toInt reports failure through ok and not by its result, which is 0 for bad text too. "" and
    // "1.5" fail here, while " -1 " is trimmed and gives -1.
    const int value = text.trimmed().toInt(&ok);
    // The range has to be tested while the value is still an int: "40000" parses, and the cast
    // below would wrap it to -25536.
    if (!ok || value < -32768 || value > 32767)
        throw zyl::VbError(zyl::err::TypeMismatch, QStringLiteral("Type mismatch"));
    return qint16(value);
}

}  // namespace

// Fields are stored as they are read and are not rolled back: if the tenth attribute fails, the
// first nine already hold new values. A caller that must keep a good record loads into a separate
// one first, as clsTaskList::RefreshTask does.
void clsTask::LoadFromNode(const zyl::XmlNode& node) {
    // Attribute i of the element is read into the text field or flag the table gives.
    struct Source {
        const char* name;
        int text;  // TextIndex, or -1
        int flag;  // FlagIndex, or -1
    };
    // Each row sets exactly one of the two indexes and leaves the other at -1; a row with -1 in
    // both would index m_text out of bounds. Row order decides which attribute the error names
    // when several are bad.
    static const Source sources[] = {
        {"EO_USER_TASK.STEP_ID", StepIdx, -1},
        {"EO_USER_TASK.EO_ID", EoIdx, -1},
        {"EO_USER_TASK.ROUTE_ID", RouteIdx, -1},
        {"FLAGS.ACTION_APPROVE_STEP", -1, ApproveFlag},
        {"FLAGS.ACTION_REJECT_STEP", -1, RejectFlag},
        {"FLAGS.ACTION_REASSIGN_CURRENT_STEP", -1, ReassignFlag},
        {"FLAGS.ACTION_DELEGATE", -1, DelegateFlag},
        {"FLAGS.ACTION_PICKUP", -1, PickUpFlag},
        {"FLAGS.ACTION_PUTBACK", -1, PutBackFlag},
        {"FLAGS.ACTION_CANCEL_REJECTED_EO", -1, CancelRejectedFlag},
        {"FLAGS.ACTION_RESUME_REJECTED_EO", -1, ResumeRejectedFlag},
        {"EO_USER_TASK.DESCRIPTION", DescriptionIdx, -1},
        {"EO_USER_TASK.PROJECT_ID", ProjectIdx, -1},
        {"EO_USER_TASK.STATUS", StatusIdx, -1},
        {"EO_USER_TASK.EO_TYPE", EoTypeIdx, -1},
        {"EO_USER_TASK.ARRIVAL_DATE", ArrivalDateIdx, -1},
        {"EO_USER_TASK.IMPACT_ANALYSIS", ImpactIdx, -1},
        {"EO_USER_TASK.REJECT_TO", RejectToIdx, -1},
        {"EO_USER_TASK.ARRIVAL_TIME", ArrivalTimeIdx, -1},
        {"EO_USER_TASK.RESPONSIBLE", ResponsibleIdx, -1},
        {"EO_USER_TASK.REMARKS", RemarksIdx, -1},
        {"EO_USER_TASK.AUTHOR", AuthorIdx, -1},
        {"EO_USER_TASK.REJECT_BY", RejectByIdx, -1},
        {"EO_USER_TASK.CREATE_DATE", CreateDateIdx, -1},
        {"EO_USER_TASK.GROUP_NAME", GroupNameIdx, -1},
        {"EO_USER_TASK.REASON_FOR_CHANGE", ReasonIdx, -1},
        {"EO_USER_TASK.ACTIVITY_DESCR", ActivityIdx, -1},
        {"EO_USER_TASK.GRP_ACTIVITY_FLAG", GroupActivityIdx, -1},
        {"EO_USER_TASK.JUST_ARRIVED_FLAG", JustArrivedIdx, -1},
        {"FLAGS.USER_PIC", UserPicIdx, -1},
        {"FLAGS.ATTACHMENT_PIC", AttachmentPicIdx, -1},
        {"FLAGS.IS_CURRENT_PROJECT", IsCurrentProjectIdx, -1},
        {"FLAGS.TASK_PIC", TaskPicIdx, -1},
        {"FLAGS.PROJECT_NAME", ProjectNameIdx, -1},
        {"FLAGS.RESPONSIBLE_NAME", ResponsibleNameIdx, -1},
        {"FLAGS.AUTHOR_NAME", AuthorNameIdx, -1},
        {"EO_USER_TASK.REJECT_EO", RejectEoIdx, -1},
        {"FLAGS.ACTION_REDO_CURRENT_STEP", -1, RedoFlag},
        {"EO_USER_TASK.TASK_TYPE", TaskTypeIdx, -1},
        {"EO_USER_TASK.PRIORITY", PriorityIdx, -1},
    };
    // Declared outside the try so that the handler can still name the attribute; it is blank when
    // the node itself is refused.
    QString reading;
    try {
        // Node type 1 is a DOM element, the only kind that carries attributes. The null test comes
        // first so that a null node is never asked for its type.
        if (node.isNull() || node.nodeType() != 1)
            throw zyl::VbError(zyl::err::ObjectVariableNotSet, QStringLiteral("not a TASK element"));
        for (const Source& s : sources) {
            reading = QString::fromLatin1(s.name);
            const zyl::XmlNode attr = node.getAttributeNode(reading);
            // Absent and empty differ: an empty attribute is kept as empty text, though for a flag
            // toFlag then refuses it.
            if (attr.isNull()) throw zyl::VbError(zyl::err::ObjectVariableNotSet, QStringLiteral("missing"));
            if (s.flag >= 0)
                m_flags[s.flag] = toFlag(attr.value());
            else
                m_text[s.text] = attr.value();
        }
        // Set before the lookup, otherwise a failure here would be blamed on the last attribute of
        // the table.
        reading = QStringLiteral("FLAGS.ATTACHED_OBJS");
        const zyl::XmlNode attached = node.getAttributeNode(reading);
        if (attached.isNull()) throw zyl::VbError(zyl::err::ObjectVariableNotSet, QStringLiteral("missing"));
        SetAttachedObjects(attached.value());
    } catch (const std::exception&) {
        // Whatever failed is replaced by one error naming the attribute being read.
        throw zyl::VbError(LoadFailedNumber, modTaskList::ResText(QStringLiteral("MSG_SEREVER_FAILED_RETURN_ATTR"), {reading}),
                           QStringLiteral("clsTask:LoadFromNode"));
    }
}

// Parts are compared exactly, with case and blanks: "DOC,ITEM" sets two booleans, but "DOC, ITEM"
// sets only the first because " ITEM" matches nothing. Unknown parts are ignored and repeats
// change nothing.
void clsTask::SetAttachedObjects(const QString& list) {
    // Cleared first, so that loading into a used record keeps no attachment from the earlier task.
    m_attachedDoc = m_attachedItem = m_attachedFormula = m_attachedMaterial = false;
    if (list.isEmpty()) return;
    for (const QString& part : list.split(QLatin1Char(','))) {
        if (part == QLatin1String("DOC"))
            m_attachedDoc = true;
        else if (part == QLatin1String("ITEM"))
            m_attachedItem = true;
        else if (part == QLatin1String("FORMULA"))
            m_attachedFormula = true;
        else if (part == QLatin1String("MATERIAL"))
            m_attachedMaterial = true;
    }
}

// The result is a state and not a command: "*" in the just-arrived flag gives "0" here and "1"
// from MarkAsUnread. The two tests must stay opposite.
QString clsTask::MarkAsRead() const {
    return JustArrivedFlag() == QLatin1String("*") ? QStringLiteral("0") : QStringLiteral("1");
}

QString clsTask::MarkAsUnread() const {
    return JustArrivedFlag() == QLatin1String("*") ? QStringLiteral("1") : QStringLiteral("0");
}

// Derived through MarkAsUnread, so the bold font and the unread mark cannot disagree.
QString clsTask::FontStyle() const {
    return MarkAsUnread() == QLatin1String("1") ? QStringLiteral("Bold") : QStringLiteral("Regular");
}

QString clsTask::FontColor() const {
    return IsCurrentProject() == QLatin1String("Yes") ? QStringLiteral("-2147483640") : QStringLiteral("14737632");
}

// Row names are not all the names read at loading: EO_USER_TASK.ACTIVITY_DESCR leaves as
// EO_USER_TASK.ACTIVITY_DESCRIPTION, and GRP_ACTIVITY_FLAG as GROUP_ACTIVITY_FLAG. A renamed
// attribute must therefore be changed in each table separately.
zyl::VbArray clsTask::GetRowData() const {
    const clsDate date;
    // Keeps the variant's type at 16 bits; a qint16 passed straight to QVariant would be promoted
    // and stored as an int.
    auto i16 = [](qint16 v) { return QVariant::fromValue<qint16>(v); };
    // Position in this list is the row number in the result, so inserting a pair shifts the rows
    // after it. FONT_STYLE stands at rows 9 and 36 with the same value.
    const QList<QPair<const char*, QVariant>> pairs = {
        {"FLAGS.ACTION_APPROVE_STEP", i16(ActionApprove())},
        {"FLAGS.ACTION_REJECT_STEP", i16(ActionReject())},
        {"FLAGS.ACTION_DELEGATE", i16(ActionDelegate())},
        {"FLAGS.ACTION_PICKUP", i16(ActionPickUp())},
        {"FLAGS.ACTION_PUTBACK", i16(ActionPutBack())},
        {"FLAGS.ACTION_CANCEL_REJECTED_EO", i16(ActionCancelRejectedEO())},
        {"FLAGS.ACTION_RESUME_REJECTED_EO", i16(ActionResumeRejectedEO())},
        {"EO_USER_TASK.STEP_ID", StepID()},
        {"TASK_COLOR", i16(TaskColor())},
        {"FONT_STYLE", FontStyle()},
        {"MARK_AS_READ", MarkAsRead()},
        {"MARK_AS_UNREAD", MarkAsUnread()},
        {"EO_USER_TASK.EO_ID", EOID()},
        {"EO_USER_TASK.DESCRIPTION", Description()},
        {"EO_USER_TASK.PROJECT_ID", ProjectID()},
        {"EO_USER_TASK.ROUTE_ID", RouteID()},
        {"EO_USER_TASK.EO_TYPE", EOType()},
        {"EO_USER_TASK.ARRIVAL_DATE", date.ToDisplayDate(ArrivalDate())},
        {"EO_USER_TASK.IMPACT_ANALYSIS", ImpactAnalysis()},
        {"EO_USER_TASK.REJECT_TO", RejectTo()},
        {"EO_USER_TASK.ARRIVAL_TIME", ArrivalTime()},
        {"EO_USER_TASK.RESPONSIBLE", Responsible()},
        {"EO_USER_TASK.REMARKS", Remarks()},
        {"EO_USER_TASK.AUTHOR", Author()},
        {"EO_USER_TASK.REJECT_BY", RejectBy()},
        {"EO_USER_TASK.CREATE_DATE", date.ToDisplayDate(CreateDate())},
        {"EO_USER_TASK.GROUP_NAME", GroupName()},
        {"EO_USER_TASK.REASON_FOR_CHANGE", ReasonForChange()},
        {"EO_USER_TASK.ACTIVITY_DESCRIPTION", ActivityDescription()},
        {"EO_USER_TASK.GROUP_ACTIVITY_FLAG", GroupActivityFlag()},
        {"EO_USER_TASK.ACTION_RESUME_SUSPENDED_EO", i16(ActionResumeSuspendedEO())},
        {"FLAGS.ATTACHED_DOC", AttachedDoc()},
        {"FLAGS.ATTACHED_ITEM", AttachedItem()},
        {"FLAGS.ATTACHED_FORMULA", AttachedFormula()},
        {"FLAGS.ATTACHED_MATERIAL", AttachedMaterial()},
        {"EO_USER_TASK.STATUS", Status()},
        {"FONT_STYLE", FontStyle()},
        {"FONT_COLOR", FontColor()},
        {"FLAGS.TASK_PIC", TaskPic()},
        {"FLAGS.ATTACHMENT_PIC", AttachmentPic()},
        {"FLAGS.USER_PIC", UserPic()},
        {"FLAGS.IS_CURRENT_PROJECT", IsCurrentProject()},
        {"FLAGS.PROJECT_NAME", ProjectName()},
        {"FLAGS.RESPONSIBLE_NAME", ResponsibleName()},
        {"FLAGS.AUTHOR_NAME", AuthorName()},
        {"FLAGS.ACTION_REASSIGN_CURRENT_STEP", i16(ActionReassign())},
        {"EO_USER_TASK.REJECT_EO", RejectEO()},
        {"FLAGS.ACTION_REDO_CURRENT_STEP", i16(ActionRedoCurrentStep())},
        {"EO_USER_TASK.TASK_TYPE", TaskType()},
        {"EO_USER_TASK.PRIORITY", Priority()},
    };
    // Bounds are inclusive, hence the minus one: 50 pairs give rows 0 to 49, and columns 0 and 1
    // hold name and value.
    zyl::VbArray rows = zyl::VbArray::make2(0, int(pairs.size()) - 1, 0, 1);
    for (int i = 0; i < pairs.size(); ++i) {
        rows.set(i, 0, QString::fromLatin1(pairs[i].first));
        rows.set(i, 1, pairs[i].second);
    }
    return rows;
}

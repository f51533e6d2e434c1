#pragma once
// clsTask: one workflow step waiting for the user, loaded from a TASK element of a
// "QueryToDoList" or "RefreshTask" reply (41 attributes, read in a fixed order), with the
// values derived from it for the task-list window and the grid row data. A record never
// changes after loading.

#include "Variant.h"
#include "xml/Xml.h"

#include <QString>

class clsTask {
public:
    // The number and resource key of a TASK element that cannot be read.
    static constexpr qint32 LoadFailedNumber = 5300;

    // Reads attributes 1 to 41 in order. A missing attribute or a flag that is not a 16-bit
    // whole number raises 5300 with "MSG_SEREVER_FAILED_RETURN_ATTR" naming the attribute
    // being read.
    void LoadFromNode(const zyl::XmlNode& node);

    // The 50 pairs (name, value) of the grid row, bounds (0..49, 0..1).
    zyl::VbArray GetRowData() const;

    const QString& StepID() const { return m_text[StepIdx]; }
    const QString& EOID() const { return m_text[EoIdx]; }
    const QString& RouteID() const { return m_text[RouteIdx]; }
    const QString& Description() const { return m_text[DescriptionIdx]; }
    const QString& ProjectID() const { return m_text[ProjectIdx]; }
    const QString& Status() const { return m_text[StatusIdx]; }
    const QString& EOType() const { return m_text[EoTypeIdx]; }
    const QString& ArrivalDate() const { return m_text[ArrivalDateIdx]; }
    const QString& ImpactAnalysis() const { return m_text[ImpactIdx]; }
    const QString& RejectTo() const { return m_text[RejectToIdx]; }
    const QString& ArrivalTime() const { return m_text[ArrivalTimeIdx]; }
    const QString& Responsible() const { return m_text[ResponsibleIdx]; }
    const QString& Remarks() const { return m_text[RemarksIdx]; }
    const QString& Author() const { return m_text[AuthorIdx]; }
    const QString& RejectBy() const { return m_text[RejectByIdx]; }
    const QString& CreateDate() const { return m_text[CreateDateIdx]; }
    const QString& GroupName() const { return m_text[GroupNameIdx]; }
    const QString& ReasonForChange() const { return m_text[ReasonIdx]; }
    const QString& ActivityDescription() const { return m_text[ActivityIdx]; }
    const QString& GroupActivityFlag() const { return m_text[GroupActivityIdx]; }
    const QString& JustArrivedFlag() const { return m_text[JustArrivedIdx]; }
    const QString& UserPic() const { return m_text[UserPicIdx]; }
    const QString& AttachmentPic() const { return m_text[AttachmentPicIdx]; }
    const QString& IsCurrentProject() const { return m_text[IsCurrentProjectIdx]; }
    const QString& ProjectName() const { return m_text[ProjectNameIdx]; }
    const QString& ResponsibleName() const { return m_text[ResponsibleNameIdx]; }
    const QString& AuthorName() const { return m_text[AuthorNameIdx]; }
    const QString& RejectEO() const { return m_text[RejectEoIdx]; }
    const QString& TaskType() const { return m_text[TaskTypeIdx]; }
    const QString& Priority() const { return m_text[PriorityIdx]; }

    qint16 ActionApprove() const { return m_flags[ApproveFlag]; }
    qint16 ActionReject() const { return m_flags[RejectFlag]; }
    qint16 ActionReassign() const { return m_flags[ReassignFlag]; }
    qint16 ActionDelegate() const { return m_flags[DelegateFlag]; }
    qint16 ActionPickUp() const { return m_flags[PickUpFlag]; }
    qint16 ActionPutBack() const { return m_flags[PutBackFlag]; }
    qint16 ActionCancelRejectedEO() const { return m_flags[CancelRejectedFlag]; }
    qint16 ActionResumeRejectedEO() const { return m_flags[ResumeRejectedFlag]; }
    qint16 ActionRedoCurrentStep() const { return m_flags[RedoFlag]; }
    qint16 TaskColor() const { return 0; }
    qint16 ActionResumeSuspendedEO() const { return 0; }

    bool AttachedDoc() const { return m_attachedDoc; }
    bool AttachedItem() const { return m_attachedItem; }
    bool AttachedFormula() const { return m_attachedFormula; }
    bool AttachedMaterial() const { return m_attachedMaterial; }

    // "0"/"1" and "1"/"0": the task is unread exactly when JUST_ARRIVED_FLAG is "*".
    QString MarkAsRead() const;
    QString MarkAsUnread() const;
    QString FontStyle() const;  // "Bold" for an unread task, else "Regular"
    QString FontColor() const;  // "-2147483640" in the current project ("Yes" exactly), else "14737632"
    QString TaskPic() const { return QStringLiteral("BMP_TASK"); }

private:
    enum TextIndex {
        StepIdx, EoIdx, RouteIdx, DescriptionIdx, ProjectIdx, StatusIdx, EoTypeIdx, ArrivalDateIdx, ImpactIdx,
        RejectToIdx, ArrivalTimeIdx, ResponsibleIdx, RemarksIdx, AuthorIdx, RejectByIdx, CreateDateIdx, GroupNameIdx,
        ReasonIdx, ActivityIdx, GroupActivityIdx, JustArrivedIdx, UserPicIdx, AttachmentPicIdx, IsCurrentProjectIdx,
        TaskPicIdx, ProjectNameIdx, ResponsibleNameIdx, AuthorNameIdx, RejectEoIdx, TaskTypeIdx, PriorityIdx,
        TextCount
    };
    enum FlagIndex {
        ApproveFlag, RejectFlag, ReassignFlag, DelegateFlag, PickUpFlag, PutBackFlag, CancelRejectedFlag,
        ResumeRejectedFlag, RedoFlag, FlagCount
    };
    void SetAttachedObjects(const QString& list);

    QString m_text[TextCount];
    qint16 m_flags[FlagCount] = {};
    bool m_attachedDoc = false;
    bool m_attachedItem = false;
    bool m_attachedFormula = false;
    bool m_attachedMaterial = false;
};

#pragma once
// The command-bar component "zylcbars.ICommandBars" (interfaces/ICommandBars.h): builds
// the bars, menus and tools of command-bar files (docs/FORMATS.md, "Command bars") on
// tool-bar controls ("ActiveToolBars.SSActiveToolBars") and keeps the file's tables.

#include "ICommandBars.h"
#include "IRes.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace zylcbars {

class ActiveTool;
class ActiveToolBars;
class CommandBarsFile;
class CommandItem;
struct ToolDefinition;
struct ToolFilter;

class CommandBars : public QObject, public ICommandBars {
    Q_OBJECT
    Q_INTERFACES(ICommandBars)
    Q_PROPERTY(QObject* CommandItem READ CommandItem)
    Q_PROPERTY(QVariant StaticState READ StaticState)
    Q_PROPERTY(QVariant ActionState READ ActionState)
    Q_PROPERTY(QVariant ActionMapping READ ActionMapping)
public:
    CommandBars();
    ~CommandBars() override;

    Q_INVOKABLE void Init(const QString& strResFile) override;
    Q_INVOKABLE void BuildCommandBars(const QString& strFile, QObject* ToolBars, const QString& strBarSet,
                                      const QVariant& bFlag1, const QVariant& validCommands,
                                      const QVariant& bFlag2) override;
    Q_INVOKABLE void BuildToolBar(const QString& strFile, QObject* ToolBars, const QString& strToolBarName,
                                  const QVariant& removeActions, const QVariant& popUps,
                                  const QVariant& validCommands, const QVariant& saveFlag) override;
    Q_INVOKABLE void GetActionStatesAndMapping(const QString& strFile) override;
    QObject* CommandItem() override;
    QVariant StaticState() const override { return m_staticState; }
    QVariant ActionState() const override { return m_actionState; }
    QVariant ActionMapping() const override { return m_actionMapping; }

    // The entries of a ";"-list (blanks around entries dropped, empty entries skipped);
    // none for Empty, Missing, Null, Nothing and numbers.
    static QStringList listEntries(const QVariant& list);

private:
    static ActiveToolBars* controlOf(QObject* toolBars);
    void keepTables(const CommandBarsFile& file);
    void watch(ActiveToolBars* control);
    void onToolClick(QObject* tool);
    ActiveTool* createTool(ActiveToolBars* control, const ToolDefinition& definition);
    void fillMenu(ActiveToolBars* control, const CommandBarsFile& file, ActiveTool* menuTool,
                  const ToolFilter& filter);
    void buildBar(ActiveToolBars* control, const CommandBarsFile& file, const QString& name,
                  const ToolFilter& filter);
    QString resourceText(const QString& literal, const QString& key) const;
    QVariant resourcePicture(const QString& key) const;

    std::shared_ptr<IRes> m_res;  // the resource component taken in by Init
    // Without Init: a resource component of the default file (the per-user "zylres.xml"),
    // made at the first picture, for the pictures only.
    mutable std::shared_ptr<IRes> m_pictureRes;
    QVariant m_staticState;
    QVariant m_actionState;
    QVariant m_actionMapping;
    zylcbars::CommandItem* m_commandItem = nullptr;  // child; made at the first click
    QList<QPointer<ActiveToolBars>> m_watched;
};

}  // namespace zylcbars

#pragma once
// What the three finders have in common: their find window, the resource wrapper they share
// with it, the caption the window shows after its title word, and the flags of the last Show
// (window on top, expand the outline to each hit). The window reads "Caption" by name.

#include <QObject>
#include <QString>

#include <memory>

class clsResWrapper;

namespace zylfind {

class frmFind;

class FinderBase : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
public:
    // Creates the resource wrapper ("zylres.IRes"; 429 when it cannot be created) and the
    // window, not yet loaded.
    FinderBase();
    ~FinderBase() override;

    QString Caption() const { return m_caption; }
    void setCaption(const QString& caption) { m_caption = caption; }

    frmFind& FindForm() const { return *m_form; }
    bool OnTop() const { return m_onTop; }
    void setOnTop(bool onTop) { m_onTop = onTop; }
    bool IsTree() const { return m_isTree; }
    void setIsTree(bool isTree) { m_isTree = isTree; }

protected:
    clsResWrapper& resources() const { return *m_resources; }
    // The resource file of a Show: read when the path holds a directory separator. True
    // when it was read.
    bool loadResourceFile(const QString& path);
    // Shows the window modally, this finder in its Finder field: first loaded and made
    // topmost when OnTop. Returns when the window has been unloaded.
    void showWindow();

private:
    std::shared_ptr<clsResWrapper> m_resources;
    std::unique_ptr<frmFind> m_form;
    QString m_caption;
    bool m_onTop = false;
    bool m_isTree = false;
};

}  // namespace zylfind

#pragma once
// Iclsfunckeyword ("zylfunckeyword.Iclsfunckeyword"): keywords linked to the objects of a
// workspace (its CallingClass: SpaceObject, Host, communication wrapper, collSelectedObjects).
//
//   associateKeyword()  a modal chooser (frmKeywordChooser: a pattern, a keyword class and the
//                       matching keywords of the glossary, "SelkoQuery" of KEY_GLOSS) lets the
//                       user pick keywords; then one "CreateLink" "RELATED_KEYWORD" per selected
//                       object and keyword goes in one "MultiMethodsRequest" (the object's master:
//                       its first key only). A keyword linked already ("S-040201") and any other
//                       refusal are named together in one box; True when at least one link was
//                       made. Cancel, no keyword chosen or nothing selected: False, nothing sent.

#include <QDialog>
#include "IHostServices.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

class QLabel;
class QLineEdit;
class QListWidget;

namespace zylfunckeyword {

class Iclsfunckeyword : public QObject, public IPluginComponent {
    Q_OBJECT
    Q_INTERFACES(IPluginComponent)
    Q_PROPERTY(QObject* CallingClass READ CallingClass WRITE setCallingClass)
    Q_PROPERTY(QVariant LastResult READ LastResult)
public:
    Iclsfunckeyword() = default;
    QObject* CallingClass() const override { return m_caller.data(); }
    void setCallingClass(QObject* caller) override { m_caller = caller; }
    QVariant LastResult() const { return m_lastResult; }

    Q_INVOKABLE bool associateKeyword();

    // The keywords of the glossary matching the pattern ("*" any run, "?" one character) and,
    // when given, the class; as "KEYWORD" texts in the server's order.
    QStringList findKeywords(const QString& pattern, const QString& keywordClass);
    // A resource text of the calling workspace's host (the key itself when there is none).
    QString text(const QString& key) const;
    // A resource text with its placeholders ("%1" ...) filled.
    QString res(const QString& key, const QVariantList& args = {}) const;

private:
    QVariant callerValue(const char* name) const;
    QString buildRequest(const QString& method, const QString& objects, const QString& params = QString());

    QPointer<QObject> m_caller;
    QVariant m_lastResult;
};

// The chooser: pattern and class, a search button, the matching keywords (several may be
// chosen), OK and Cancel.
class frmKeywordChooser : public QDialog {
    Q_OBJECT
public:
    explicit frmKeywordChooser(Iclsfunckeyword* owner);
    QStringList chosen() const;
    QLineEdit* pattern() const { return m_pattern; }
    QLineEdit* keywordClass() const { return m_class; }
    QListWidget* list() const { return m_list; }
    // What the last search found: how many keywords, or that it found none.
    QLabel* message() const { return m_message; }
    void search();

private:
    Iclsfunckeyword* m_owner;
    QLineEdit* m_pattern = nullptr;
    QLineEdit* m_class = nullptr;
    QListWidget* m_list = nullptr;
    QLabel* m_message = nullptr;
};

}  // namespace zylfunckeyword

#pragma once
// What the plug-ins that make a new object share: the new object's values asked in the
// attributes dialog (which only returns them), the link's attributes asked in a small window,
// and the one request that makes the object and its link ("CreateObjAndLink").

#include "LinkPluginSupport.h"

#include <QStringList>
#include <QVariant>

namespace zylfunclink {

// Preset values as a name/value table (rows from 0, column 0 the name, column 1 the value),
// from a table of that form or a list of names and values in turn ("FILE.FILE_NAME", "a.pdf").
// Not an array: Empty.
QVariant presetTable(const QVariant& fields);

// Shows the attributes dialog "zylAttrs.IclsAttributes" in create mode for the type with the
// presets filled in; it checks the values but does not save them. The entered rows as a
// name/value table, or Empty when the user cancelled.
QVariant askNewObject(const LinkCaller& caller, const QString& type, const QVariant& presets);

// The link's attributes (the metadata's getLinkAttrs of the parent type and link) asked in the
// window "frmLinkAttrs". True with a name/value table of the non-empty values (Empty when the
// link has no attributes, without showing a window); False when the user cancelled.
bool askLinkAttributes(const LinkCaller& caller, const QString& parentType, const QString& link, QVariant& table);

struct CreationReply {
    bool made = false;
    QString reply;  // the whole reply document
    QString code;   // the first message's code when refused
    QString text;   // its description (or a text of ours when the server said nothing)
    bool cancelled = false;  // the user cancelled before anything was sent
};

// One "CreateObjAndLink": the new object of `type` from the name/value table as the child,
// the parent by its keys, the link with its attributes (a name/value table or Empty); both
// builder fragments set, `params` the parameters fragment.
CreationReply createObjAndLink(const LinkCaller& caller, const QString& type, const QVariant& values,
                               const QString& parentType, const QVariant& parentKeys, const QVariant& parentValues,
                               const QString& link, const QVariant& linkAttrs,
                               const QString& params = QStringLiteral("<PARAMS></PARAMS>"));

// Asks the new object's values (presets first; after a refusal the user's own values again,
// with the server's text shown) and sends them with `send` until the server makes it or the
// user cancels. The reply of the create made, or one with `made` false.
CreationReply askAndCreate(const LinkCaller& caller, const QString& type, const QVariant& presets,
                           const std::function<CreationReply(const QVariant&)>& send);

}  // namespace zylfunclink

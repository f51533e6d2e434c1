#pragma once
// What the plug-ins that make a new file record share (a new document of a dropped file, a new
// file of a document): sending the user's file to the server's staging folder, the objects
// fragment of the new file record, and the one "CreateObjAndLink" that makes the records and
// their links in one transaction, claiming the staged file.
//
// A file that cannot be sent (missing, a folder, refused by the server, over its size limit)
// makes nothing: the request that would make the records is never sent. A refused
// "CreateObjAndLink" leaves nothing made on the server; the staged file is dropped by the
// server when the session ends.

#include "LinkPluginSupport.h"

#include <QString>

namespace zylfunclink {

// A local file sent to the server's staging folder.
struct StagedFile {
    QString localPath;    // the file the user chose or dropped
    QString name;         // its base name: the name the file keeps on the server
    QString stagingPath;  // where the server holds it until a request claims it
};

// Sends the file; True with `out` filled, else the box with the reason (the server's own text
// when it refused the file) has been shown and `reason` holds it.
bool stageFile(const LinkCaller& caller, const QString& localPath, StagedFile& out, QString& reason);

// `<{element} ID="FILE" TYPE=""><FILE.FILE_NAME>{name}</FILE.FILE_NAME><FILE.FILE_URL_PATH>{staging
// path}</FILE.FILE_URL_PATH></{element}>`, values encoded once.
QString newFileElement(const StagedFile& file, const QString& element);

// An object by its keys: `<{element} ID="{type}" TYPE="">{keys}</{element}>`, values encoded once.
QString objectByKeys(const QString& type, const QVariant& keys, const QVariant& values, const QString& element);

// A link element: `<{element}  ID="{link}"> </{element}>` ("LINK1", "REF_LINK").
QString linkElement(const QString& link, const QString& element);

// Sends one "CreateObjAndLink" with the objects fragment. True when the server made the
// records ("OK" or "WARNING"), with `reply` the method's result (its "DeResult" element:
// the new object's every field). Else `messageText` holds the server's text (its first message).
bool createObjAndLink(const LinkCaller& caller, const QString& objects, QString& reply, QString& messageText);

// The values of the named fields in an object reply ("//DOC.DOC_KEY"), "" for a field it lacks.
QStringList replyValues(const QString& reply, const QStringList& fields);

}  // namespace zylfunclink

#pragma once
// IclsExport ("zylexport.IclsExport"): exports one object to a file.
//
// showExport(first key value, second key value, connection details): finds the object by its
// key values (the first object type of the object definitions, "objdef.xml" of the download
// folder, with that many keys whose "SelkoQuery" answers a record; an empty second value means
// a type of one key), asks the user for a file through the dialogs service (CSV or XML),
// and writes the object's attributes (every field of its type that is not virtual) and its
// structure at today's date ("SelkoQueryEffectiveTree", every level): each row its level below
// the object, the object's fields and the fields of the line that links it to its parent (find
// number, quantity, ...; empty on the first row). The file dialog opens in the user's work
// folder (the preference "TXT_WORK_DIR_GET", else the documents folder, else the home folder)
// with the object's keys as the name ("P-1000 B.csv"); a name given without ".csv" or ".xml"
// is a CSV file and gets ".csv" (the program's file dialog adds the extension of the kind of
// file chosen itself). The CSV
// file shows what the windows show: its columns and fields headed by their captions (the
// labels of the UI definition, "ui_def.xml" of the download folder, in the texts of the
// resources), the object's type by its caption, a value of a list (a status, a class) by
// its caption ("Released", not "RELEASED") and a date in the user's date form, as the grids show
// it (not the server's "MM/DD/YYYY"); the XML file keeps the fields' names and the
// stored values, for programs that read it. The file is written whole to a temporary file and
// renamed.
// True when a file was written; False when the user cancelled or the object was not found
// (told in a message box).
//
// The connection details are accepted for the caller's sake and never written, logged or
// shown: the requests go through the program's shared connection.

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

namespace zylexport {

class IclsExport : public QObject {
    Q_OBJECT
public:
    static QString progId() { return QStringLiteral("zylexport.IclsExport"); }

    explicit IclsExport(QObject* parent = nullptr);

    Q_INVOKABLE bool showExport(QString& strKey1, QString& strKey2, QString& strConnectInfo);

    struct Export {
        QString objectType;
        QStringList fields;                // the attributes, qualified
        QStringList values;                // one per field
        QStringList structureFields;       // the columns of the structure rows ("FLAGS.LEVEL" first)
        QList<QStringList> structureRows;  // one value per column
        QHash<QString, QString> captions;  // the CSV's heading of a field; the field itself when none
        QString typeCaption;               // the CSV's name of the object type; the type when empty
        // The CSV's captions of the stored values of a field's list, by field; a value without
        // one is written as it is stored.
        QHash<QString, QHash<QString, QString>> valueCaptions;
        // The date fields: the CSV writes their values in the user's date form.
        QSet<QString> dateFields;
    };
    // The label the user reads for each field of the object type and of its child links, from
    // the UI definition and the resources; "FLAGS.LEVEL" is "Level".
    static QHash<QString, QString> captionsOf(const QStringList& fields);
    // Reads the object and its structure from the server; objectType empty when not found.
    static Export read(const QString& key1, const QString& key2);
    // Writes the export to the path (".xml": an XML document, anything else CSV).
    static bool write(const Export& data, const QString& path);
    // The path the user gave with the extension of the kind of file: unchanged when it ends in
    // ".csv" or ".xml" (any letter case), else with ".csv".
    static QString withExtension(const QString& path);
    // The folder the file dialog opens in (see above), ending without "/".
    static QString workFolder();
};

}  // namespace zylexport

// libFuzzer target of the object clipboard and the data of drags: every input is the text
// of a "ZYL_CLIPBOARD" payload, optionally followed by the separator below and a file-list
// block. The payload goes on a drag's data (QMimeData) as the program's panes put it
// there, and is read back as the drop side reads it: the format and the object XML
// (clsClipboard), the objects' type, keys and fields (modOleDragDrop). The block goes on the
// same data and on the clipboard as a file list, and is read back as names
// (zyl::Clipboard, cCustomClipboard::GetFileList).
//
// Beyond the sanitizers' findings, an input fails when
// - the three payload readers disagree (format and object XML of the same payload);
// - a reader raises anything but a Visual Basic error, or the object readers raise one
//   other than 91 (a missing element);
// - the names of a file list change when written as a block and read again.

#include "Clipboard.h"
#include "Collection.h"
#include "Dialogs.h"
#include "Variant.h"
#include "VbError.h"
#include "cCustomClipboard.h"
#include "clsClipboard.h"
#include "modOleDragDrop.h"

#include <QApplication>
#include <QMimeData>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Splits an input into the payload text and the file-list block.
constexpr char kSeparator[] = "\n--FILE-LIST--\n";

zyl::ScriptedDialogs* g_dialogs = nullptr;

[[noreturn]] void failWith(const char* why, const QString& detail = QString()) {
    std::fprintf(stderr, "fuzz_clipboard: %s\n%.2000s\n", why, qPrintable(detail));
    std::abort();
}

// Runs a reader that may raise a Visual Basic error; an error 91 (a missing element)
// is an answer, anything else a fault.
template <typename F>
void objectReader(const char* name, F&& read) {
    try {
        read();
    } catch (const zyl::VbError& error) {
        if (error.number() != 91) failWith(name, QString::number(error.number()) + QLatin1Char(' ') + error.description());
    }
}

void readPayload(const QByteArray& payload) {
    QMimeData drag;
    const int payloadFormat = zyl::Clipboard::registerFormat(QStringLiteral("ZYL_CLIPBOARD"));
    if (!zyl::Clipboard::setDataOf(&drag, payloadFormat, payload)) failWith("the payload format is not set");

    clsClipboard clipboard;
    QString xmlData, format, formatOnly, xmlByFormat;
    const bool both = clipboard.GetClipboardObjectsAndFormat(xmlData, format, &drag);
    const bool formatRead = clipboard.GetClipboardFormat(formatOnly, &drag);
    if (both) {
        if (!formatRead || formatOnly != format) failWith("the format readers disagree", format);
        if (!clipboard.GetClipboardObjects(xmlByFormat, format, &drag) || xmlByFormat != xmlData)
            failWith("the object readers disagree", xmlData);
    }
    QString type, status;
    clipboard.ParseFormatName(xmlData, format, type, status);

    quint16 dragged = 0;
    modOleDragDrop::GetDraggedFormat(&drag, dragged);

    // The object readers, on the object XML of the payload, or on the whole text when it
    // carries none (a pane's own drag may hand its objects without the envelope).
    const QString objects = both ? xmlData : QString::fromUtf8(payload);
    objectReader("GetObjectFromXML raised", [&] {
        QVariant keyNames, keyValues;
        QString objectType;
        modOleDragDrop::GetObjectFromXML(objects, keyNames, keyValues, objectType);
    });
    objectReader("GetObjectsFromXML raised", [&] {
        QVariant keyNames;
        zyl::Collection list;
        QString objectType;
        modOleDragDrop::GetObjectsFromXML(objects, keyNames, list, objectType);
        for (int i = 1; i <= list.Count(); ++i) (void)list.item(i);
    });
    objectReader("GetObjectWithFieldsFromXML raised", [&] {
        QVariant keyNames, keyNames2, keyValues, fieldNames, fieldValues;
        QString objectType;
        modOleDragDrop::GetObjectWithFieldsFromXML(objects, keyNames, keyNames2, keyValues, fieldNames, fieldValues,
                                                   objectType);
    });
    objectReader("GetNodeText raised", [&] {
        QString value;
        modOleDragDrop::GetNodeText(objects, QStringLiteral("OBJECT_TYPE"), value);
    });
}

void readFileList(const QByteArray& block) {
    const QStringList names = zyl::Clipboard::filesOfFileListBlock(block);
    // Written as a block and read again, the names are stable (after the first reading,
    // which may have replaced what UTF-8 cannot carry).
    const QStringList again = zyl::Clipboard::filesOfFileListBlock(zyl::Clipboard::fileListBlock(names));
    if (again.size() != names.size()) failWith("a file list changes its length when written", names.join('|'));
    const QStringList third = zyl::Clipboard::filesOfFileListBlock(zyl::Clipboard::fileListBlock(again));
    if (third != again) failWith("a file list changes when written again", again.join('|'));

    // On a drag's data: the block becomes URLs, read back as a block.
    QMimeData drag;
    zyl::Clipboard::setDataOf(&drag, zyl::cf::FileList, block);
    (void)zyl::Clipboard::filesOfFileListBlock(zyl::Clipboard::dataOf(&drag, zyl::cf::FileList));
    quint16 dragged = 0;
    modOleDragDrop::GetDraggedFormat(&drag, dragged);

    // On the clipboard, read through the clipboard's block.
    zyl::Clipboard::close();
    zyl::Clipboard::clear();
    zyl::Clipboard::setData(zyl::cf::FileList, block);
    cCustomClipboard custom;
    try {
        if (custom.ClipboardOpen(1)) {
            zyl::VbArray files;
            qint32 count = 0;
            if (custom.GetFileList(files, count) && count != files.count())
                failWith("GetFileList's count differs from its names");
        }
    } catch (const zyl::VbError& error) {
        failWith("reading the clipboard's file list raised", error.description());
    }
    custom.ClipboardClose();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "zyl.*=false;qt.*=false");
    static QApplication app(*argc, *argv);
    static zyl::ScriptedDialogs dialogs;
    dialogs.install();
    g_dialogs = &dialogs;
    modOleDragDrop::RegisterDragFormats();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype split = input.indexOf(kSeparator);
    const QByteArray payload = split < 0 ? input : input.left(split);
    try {
        readPayload(payload);
        if (split >= 0) readFileList(input.mid(split + qsizetype(std::strlen(kSeparator))));
    } catch (const zyl::VbError& error) {
        failWith("a reader raised", error.description());
    } catch (const std::exception& error) {
        failWith("a reader threw", QString::fromUtf8(error.what()));
    }
    g_dialogs->clear();  // the critical-error boxes of the readers are answered and forgotten
    return 0;
}

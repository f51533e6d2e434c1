// modOleDragDrop: the drag formats, the kind of a drag, the object-XML readers,
// and a drag from one grid to another.
#include "modOleDragDrop.h"

#include "Collection.h"
#include "FlexDataObject.h"
#include "FlexGrid.h"
#include "Variant.h"
#include "clsClipboard.h"
#include "clsClipboardTestSupport.h"
#include "ExpectedCriticalError.h"

#include <QCoreApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

using zyltest::errorOf;

namespace {

// Checks how a drag is recognised by its registered formats and how the object XML it carries
// becomes a type, key names and values. The readers give their results through reference
// arguments, so tests preload these with a marker such as "old" to see whether a reader wrote to
// them. The fixture registers the drag formats before each test, because GetDraggedFormat answers
// with their ids. The last test joins the steps: one grid writes the payload, another judges the
// drag as it moves and reads the objects at the drop.
const QString kTwoItems = QStringLiteral(
    "<ZYL_PDM_OBJECT><SOURCE Value = \"ZylSpace\" /> <OBJECT_TYPE Value = \"ITEM\" /> "
    "<KEYS><ITEM.ITEM_KEY Value = \"P1\" /><ITEM.REVISION Value = \"A\" /></KEYS>"
    "<FIELDS><CHILD_LINKS.QUANTITY Value = \"2.5\" /></FIELDS></ZYL_PDM_OBJECT>"
    "<ZYL_PDM_OBJECT><SOURCE Value = \"ZylSpace\" /> <OBJECT_TYPE Value = \"ITEM\" /> "
    "<KEYS><ITEM.ITEM_KEY Value = \"P2\" /><ITEM.REVISION Value = \"B\" /></KEYS><FIELDS></FIELDS></ZYL_PDM_OBJECT>");

// One object, hence one root element and a complete XML document, which kTwoItems with its two
// roots is not. It has three keys to go beyond the two of an ITEM.
const QString kThreeKeys = QStringLiteral(
    "<ZYL_PDM_OBJECT><OBJECT_TYPE Value=\"BOM\" /><KEYS><BOM.PARENT Value=\"P\" /><BOM.CHILD Value=\"C\" />"
    "<BOM.POS Value=\"10\" /></KEYS><FIELDS><BOM.QTY Value=\"3\" /></FIELDS></ZYL_PDM_OBJECT>");

// Expects an array in the Variant.
QStringList texts(const QVariant& v) { return zyl::toArray(v).toStringList(); }

// One string per object with its key values joined, so P1 and A become P1|A and a whole collection
// can be compared at once.
QStringList valuesOf(const zyl::Collection& objects) {
    QStringList out;
    for (const QVariant& o : objects.items()) out << texts(o).join(QLatin1Char('|'));
    return out;
}

class modOleDragDropTest : public cliptest::ClipboardFixture {
protected:
    void SetUp() override {
        ClipboardFixture::SetUp();
        modOleDragDrop::RegisterDragFormats();
    }
    // Registering a name that is already known gives its existing id, so this works as a lookup.
    static int idOf(const char* name) { return zyl::Clipboard::registerFormat(QString::fromLatin1(name)); }
};

}  // namespace

TEST_F(modOleDragDropTest, TheTwentyFiveDragFormatsInTheirPositions) {
    const QVector<quint16> ids = modOleDragDrop::DragFormatIds();
    // ASSERT rather than EXPECT, because the lines below index up to position 24.
    ASSERT_EQ(ids.size(), 25);
    EXPECT_EQ(zyl::Clipboard::formatName(ids.at(0)), "ZYL_ITEM_RELEASED");
    EXPECT_EQ(zyl::Clipboard::formatName(ids.at(9)), "ZYL_DOC_UNDEFINED+");
    EXPECT_EQ(zyl::Clipboard::formatName(ids.at(12)), "ZYL_KEYWORD");
    EXPECT_EQ(zyl::Clipboard::formatName(ids.at(24)), "ZYL_MATERIAL_UNDEFINED");
    // Registered formats lie in the range from 0xC000 upwards, well clear of the small numbers of
    // predefined formats such as the file list.
    for (const quint16 id : ids) EXPECT_GE(id, 0xC001);
    // Left out on purpose of the check by position: a drag that offers just ZYL_ITEM_MULTI has no
    // recognised kind, as the next test shows.
    EXPECT_FALSE(modOleDragDrop::DragFormatNames().contains(QStringLiteral("ZYL_ITEM_MULTI")));
    modOleDragDrop::RegisterDragFormats();
    EXPECT_EQ(modOleDragDrop::DragFormatIds(), ids) << "filled again with the same values";
}

TEST_F(modOleDragDropTest, TheKindOfADrag) {
    // One offered drag and the id that GetDraggedFormat has to find in it.
    struct Case {
        const char* name;
        QStringList formats;  // registered names offered
        bool files;
        int expected;  // 0: False
    };
    // The cases fix the precedence. A file list wins over an object format. Among object formats
    // the position in the drag format list decides, not the order in the drag: ZYL_EO is offered
    // first, yet ZYL_ITEM_UNDEFINED is chosen. ZYL_ITEM_MULTI is passed over wherever it appears.
    const Case cases[] = {
        {"file list and object", {"ZYL_ITEM_RELEASED"}, true, zyl::cf::FileList},
        {"copied document", {"ZYL_ITEM_MULTI", "ZYL_DOC_UNDEFINED+"}, false, idOf("ZYL_DOC_UNDEFINED+")},
        {"first in list order", {"ZYL_EO", "ZYL_ITEM_UNDEFINED"}, false, idOf("ZYL_ITEM_UNDEFINED")},
        {"several items only", {"ZYL_ITEM_MULTI"}, false, 0},
        {"nothing of ours", {}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMimeData mime;
        for (const QString& name : c.formats)
            zyl::Clipboard::setDataOf(&mime, zyl::Clipboard::registerFormat(name), "x");
        if (c.files) mime.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt"))});
        // 3 is a marker that no case expects, so it shows that the argument stays as it was when
        // the answer is False.
        quint16 fromMime = 3;
        EXPECT_EQ(modOleDragDrop::GetDraggedFormat(&mime, fromMime), c.expected != 0);
        EXPECT_EQ(fromMime, c.expected ? c.expected : 3);
        // The grid's data object answers the same through getFormat.
        zyl::FlexDataObject data(&mime);
        quint16 fromData = 3;
        EXPECT_EQ(modOleDragDrop::GetDraggedFormat(&data, fromData), c.expected != 0);
        EXPECT_EQ(fromData, c.expected ? c.expected : 3);
    }
    quint16 untouched = 3;
    // The cast picks the overload: a bare nullptr would fit both the QMimeData and the
    // FlexDataObject version. A null pointer is answered with False.
    EXPECT_FALSE(modOleDragDrop::GetDraggedFormat(static_cast<const QMimeData*>(nullptr), untouched));
}

TEST_F(modOleDragDropTest, ObjectsOfAPayloadWithAllTheirKeys) {
    QVariant keyNames = QStringLiteral("old");
    zyl::Collection objects;
    QString type;
    // Two objects side by side are accepted here. The names are given once for both, while each
    // object adds its own array of values to the collection.
    modOleDragDrop::GetObjectsFromXML(kTwoItems, keyNames, objects, type);
    EXPECT_EQ(type, "ITEM");
    EXPECT_EQ(texts(keyNames), QStringList({"ITEM.ITEM_KEY", "ITEM.REVISION"}));
    EXPECT_EQ(valuesOf(objects), QStringList({"P1|A", "P2|B"}));

    // Three keys: every one is read (the names are not left stale).
    modOleDragDrop::GetObjectsFromXML(kThreeKeys, keyNames, objects, type);
    EXPECT_EQ(type, "BOM");
    EXPECT_EQ(texts(keyNames), QStringList({"BOM.PARENT", "BOM.CHILD", "BOM.POS"}));
    // The collection still held P1|A and P2|B before this call; a single entry now shows that it
    // is refilled and not appended to.
    EXPECT_EQ(valuesOf(objects), QStringList({"P|C|10"}));

    // A text that does not parse touches nothing; missing parts raise error 91.
    keyNames = QStringLiteral("old");
    // The element is never closed, so the text does not parse.
    modOleDragDrop::GetObjectsFromXML(QStringLiteral("<ZYL_PDM_OBJECT>"), keyNames, objects, type);
    EXPECT_EQ(keyNames.toString(), "old");
    // Here OBJECT_TYPE is missing.
    EXPECT_EQ(errorOf([&] {
                  modOleDragDrop::GetObjectsFromXML(QStringLiteral("<ZYL_PDM_OBJECT><KEYS/></ZYL_PDM_OBJECT>"),
                                                    keyNames, objects, type);
              }),
              zyl::err::ObjectVariableNotSet);
    // Here the type is present but KEYS has no child to read. GetObjectFromXML is more lenient and
    // accepts the same empty KEYS.
    EXPECT_EQ(errorOf([&] {
                  modOleDragDrop::GetObjectsFromXML(
                      QStringLiteral("<ZYL_PDM_OBJECT><OBJECT_TYPE Value=\"ITEM\"/><KEYS/></ZYL_PDM_OBJECT>"),
                      keyNames, objects, type);
              }),
              zyl::err::ObjectVariableNotSet);
}

// A payload nested 200,000 levels deep (1.4 MB, put on the clipboard or dragged in by
// another program) goes through every reader of payloads without recursion.
TEST_F(modOleDragDropTest, PayloadsNested200000LevelsDeepAreReadWithoutRecursion) {
    // Each level costs 3 + 4 characters, so 200,000 of them make the 1.4 million that the size
    // check below counts on. The X element sits at the very bottom to give GetNodeText something
    // to find there.
    const QString deepField = QStringLiteral("<ITEM.DESCRIPTION Value=\"d\">") + QStringLiteral("<D>").repeated(200000) +
                              QStringLiteral("<X Value=\"1\"/>") + QStringLiteral("</D>").repeated(200000) +
                              QStringLiteral("</ITEM.DESCRIPTION>");
    const QString object = QStringLiteral("<ZYL_PDM_OBJECT><OBJECT_TYPE Value=\"ITEM\" /><KEYS>"
                                          "<ITEM.ITEM_KEY Value=\"P1\" /></KEYS><FIELDS>") +
                           deepField + QStringLiteral("</FIELDS></ZYL_PDM_OBJECT>");
    const QString payload = QStringLiteral("<ZYL_CLIPBOARD><TYPE_FORMAT>ZYL_ITEM_UNDEFINED</TYPE_FORMAT><XML_DATA>") +
                            object + QStringLiteral("</XML_DATA></ZYL_CLIPBOARD>");

    // From the clipboard and from a drag.
    zyl::Clipboard::setText(payload);
    QMimeData drag;
    // The drag carries the payload as UTF-8 bytes under a type that names the ZYL_CLIPBOARD
    // format.
    drag.setData(QStringLiteral("application/x-zyl-format-ZYL_CLIPBOARD"), payload.toUtf8());
    // A null source makes clsClipboard read the clipboard itself. Both entries are cast to one
    // pointer type, as the list in the braces needs a common type.
    for (const QMimeData* source : {static_cast<const QMimeData*>(nullptr), static_cast<const QMimeData*>(&drag)}) {
        SCOPED_TRACE(source ? "drag" : "clipboard");
        QString xml, format;
        ASSERT_TRUE(clsClipboard().GetClipboardObjects(xml, QStringLiteral("ZYL_ITEM_UNDEFINED"), source));
        EXPECT_TRUE(xml.startsWith(QStringLiteral("<ZYL_PDM_OBJECT><OBJECT_TYPE"))) << xml.left(80).toStdString();
        // Shows that the nested part came through whole and was not cut short.
        EXPECT_GT(xml.size(), 1400000);
        ASSERT_TRUE(clsClipboard().GetClipboardObjectsAndFormat(xml, format, source));
        ASSERT_TRUE(clsClipboard().GetClipboardFormat(format, source));
        EXPECT_EQ(format, "ZYL_ITEM_UNDEFINED");
    }

    QVariant keyNames, keyNames2, keyValues, fieldNames, fieldValues;
    zyl::Collection objects;
    QString type, value;
    ASSERT_TRUE(modOleDragDrop::GetObjectFromXML(object, keyNames, keyValues, type));
    EXPECT_EQ(texts(keyValues), QStringList{"P1"});
    modOleDragDrop::GetObjectWithFieldsFromXML(object, keyNames, keyNames2, keyValues, fieldNames, fieldValues, type);
    EXPECT_EQ(type, "ITEM");
    // The field gives its own Value; the nest below it adds no further fields.
    EXPECT_EQ(texts(fieldValues), QStringList{"d"});
    modOleDragDrop::GetObjectsFromXML(object, keyNames, objects, type);
    EXPECT_EQ(valuesOf(objects), QStringList{"P1"});
    // The search goes to any depth and finds X beneath all 200,000 levels.
    modOleDragDrop::GetNodeText(object, QStringLiteral("X"), value);
    EXPECT_EQ(value, "1");
}

TEST_F(modOleDragDropTest, OneObjectWithItsFields) {
    QVariant keyNames, keyNames2, keyValues, fieldNames, fieldValues;
    QString type;
    modOleDragDrop::GetObjectWithFieldsFromXML(kThreeKeys, keyNames, keyNames2, keyValues, fieldNames, fieldValues,
                                               type);
    EXPECT_EQ(type, "BOM");
    EXPECT_EQ(texts(keyNames), QStringList({"BOM.PARENT", "BOM.CHILD", "BOM.POS"}));
    // Both name arguments receive the same list.
    EXPECT_EQ(texts(keyNames2), texts(keyNames));
    EXPECT_EQ(texts(keyValues), QStringList({"P", "C", "10"}));
    EXPECT_EQ(texts(fieldNames), QStringList({"BOM.QTY"}));
    EXPECT_EQ(texts(fieldValues), QStringList({"3"}));

    // Two objects are not one document: nothing is touched.
    QVariant untouched = QStringLiteral("old");
    QString oldType = QStringLiteral("old");
    // One variable can stand for five results because none of them is written. GetObjectsFromXML
    // and GetObjectFromXML do read the same text.
    modOleDragDrop::GetObjectWithFieldsFromXML(kTwoItems, untouched, untouched, untouched, untouched, untouched,
                                               oldType);
    EXPECT_EQ(untouched.toString(), "old");
    EXPECT_EQ(oldType, "old");

    // No FIELDS element: type and keys filled, fields untouched.
    QVariant names = QStringLiteral("old"), values = QStringLiteral("old");
    modOleDragDrop::GetObjectWithFieldsFromXML(
        QStringLiteral("<ZYL_PDM_OBJECT><OBJECT_TYPE Value=\"EO\" /><KEYS><EO.EO_ID Value=\"E1\" /></KEYS>"
                       "</ZYL_PDM_OBJECT>"),
        keyNames, keyNames2, keyValues, names, values, type);
    // The results are filled in steps, so a missing FIELDS does not undo the type and the keys.
    EXPECT_EQ(type, "EO");
    EXPECT_EQ(texts(keyValues), QStringList({"E1"}));
    EXPECT_EQ(names.toString(), "old");
    EXPECT_EQ(values.toString(), "old");
}

TEST_F(modOleDragDropTest, TheFirstObjectAndSingleFieldValues) {
    // Declared ahead of the call without KEYS, whose critical error is expected in this test.
    zyltest::ExpectedCriticalError reported(QStringLiteral("modOleDragDrop:GetObjectFromXML"));
    QVariant keyNames, keyValues;
    QString type;
    // Takes the first of the two objects and leaves the second aside.
    ASSERT_TRUE(modOleDragDrop::GetObjectFromXML(kTwoItems, keyNames, keyValues, type));
    EXPECT_EQ(type, "ITEM");
    EXPECT_EQ(texts(keyNames), QStringList({"ITEM.ITEM_KEY", "ITEM.REVISION"}));
    EXPECT_EQ(texts(keyValues), QStringList({"P1", "A"}));
    // An empty KEYS is a success here and raises nothing.
    ASSERT_TRUE(modOleDragDrop::GetObjectFromXML(
        QStringLiteral("<ZYL_PDM_OBJECT><OBJECT_TYPE Value=\"EO\" /><KEYS/></ZYL_PDM_OBJECT>"), keyNames, keyValues,
        type));
    EXPECT_EQ(texts(keyNames), QStringList({""})) << "one empty entry";
    EXPECT_TRUE(boxes().isEmpty());

    // No KEYS: one critical box, False.
    EXPECT_FALSE(modOleDragDrop::GetObjectFromXML(
        QStringLiteral("<ZYL_PDM_OBJECT><OBJECT_TYPE Value=\"EO\" /></ZYL_PDM_OBJECT>"), keyNames, keyValues, type));
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().first().details.contains(QStringLiteral(".modOleDragDrop:GetObjectFromXML")));
    // False without a box: the return value alone does not tell a caller whether an error was
    // reported.
    EXPECT_FALSE(modOleDragDrop::GetObjectFromXML(QStringLiteral("<broken"), keyNames, keyValues, type));
    EXPECT_EQ(boxes().size(), 1) << "a text that does not parse is no error";

    QString value = QStringLiteral("old");
    // The wrapping element gives the two objects a single root, so that the text parses as one
    // document.
    modOleDragDrop::GetNodeText(QStringLiteral("<XML_DATA>") + kTwoItems + QStringLiteral("</XML_DATA>"),
                                QStringLiteral("CHILD_LINKS.QUANTITY"), value);
    EXPECT_EQ(value, "2.5");
    // The element does not exist, so the 2.5 from the call before must be cleared and not left for
    // the caller to take as a result.
    modOleDragDrop::GetNodeText(QStringLiteral("<FIELDS><A Value=\"1\"/></FIELDS>"), QStringLiteral("CHILD_LINKS.FIND_NO"),
                                value);
    EXPECT_EQ(value, "");
    value = QStringLiteral("old");
    // A text that does not parse also clears the value, whereas the object readers leave their
    // arguments alone in that case.
    modOleDragDrop::GetNodeText(QStringLiteral("not xml"), QStringLiteral("A"), value);
    EXPECT_EQ(value, "");
}

// A drag from one grid dropped on another: the source writes the payload at the
// drag's start, the target judges the drag while it moves and reads the objects
// when it is dropped, from the drag's own data. The source starts a real QDrag;
// the offscreen platform ends it at once without a drop, so the drop is brought to
// the target as the windowing system would bring it: enter, move and drop events
// with the data of that QDrag.
TEST_F(modOleDragDropTest, AGridRowDraggedOntoAnotherGridBringsItsObjects) {
    zyl::FlexGrid source;
    zyl::FlexGrid target;
    cliptest::fillItemGrid(*source.model(), {{"P1", "A", "RELEASED"}, {"P2", "B", "OBSOLETE"}});
    // Row 2 is named before row 1, and the dropped objects are expected in that same order, P2
    // before P1.
    cliptest::selectRows(*source.model(), {2, 1});
    cliptest::fillItemGrid(*target.model(), {{"T1", "A", ""}});
    target.setOLEDropMode(1);
    // Size and visibility give the cells a real place on the screen, from which the drop position
    // is taken later.
    source.resize(400, 200);
    target.resize(400, 200);
    source.show();
    target.show();

    // -1 means that the signal never came, as 0 is a real answer: the drag ended without a drop.
    int completed = -1;
    // The handlers are connected before OLEDrag, since the payload is asked for while the drag
    // starts.
    QObject::connect(&source, &zyl::FlexGrid::OLEStartDrag, [&](zyl::FlexDataObject* data, int* allowed) {
        // Passing the data object makes the grid's payload part of the drag; the same call also
        // fills the clipboard, which the end of the test relies on.
        clsClipboard().putGridOnClipboard(&source, QStringLiteral("ITEM"), true, data);
        *allowed = zyl::flex::dropEffectCopy;
    });
    QObject::connect(&source, &zyl::FlexGrid::OLECompleteDrag, [&](int effect) { completed = effect; });

    QStringList overFormats;
    QObject::connect(&target, &zyl::FlexGrid::OLEDragOver,
                     [&](zyl::FlexDataObject* data, int* effect, int, int, double, double, int state) {
                         // State 1 is the drag leaving the grid, where there is no effect to
                         // decide on.
                         if (state == 1) return;
                         quint16 kind = 0;
                         QString format;
                         // 15 is the number of the file list format. A drag of files is turned
                         // down even if it offers an object format too; otherwise the payload has
                         // to name its format.
                         const bool objects = !(modOleDragDrop::GetDraggedFormat(data, kind) && kind == 15) &&
                                              clsClipboard().GetClipboardFormat(format, data->mimeData());
                         overFormats << format;
                         *effect = objects ? zyl::flex::dropEffectCopy : zyl::flex::dropEffectNone;
                     });
    QString droppedType;
    QVariant droppedKeys;
    zyl::Collection droppedObjects;
    int dropRow = -1;
    QObject::connect(&target, &zyl::FlexGrid::OLEDragDrop,
                     [&](zyl::FlexDataObject* data, int*, int, int, double, double) {
                         quint16 kind = 0;
                         if (modOleDragDrop::GetDraggedFormat(data, kind) && kind == 15) return;
                         clsClipboard clipboard;
                         QString format, xml;
                         // The format comes first because GetClipboardObjects needs it to fetch
                         // the matching objects.
                         if (!clipboard.GetClipboardFormat(format, data->mimeData())) return;
                         if (!clipboard.GetClipboardObjects(xml, format, data->mimeData())) return;
                         modOleDragDrop::GetObjectsFromXML(xml, droppedKeys, droppedObjects, droppedType);
                         // Read inside the handler, while the mouse row is that of the drop.
                         dropRow = target.MouseRow();
                     });

    source.OLEDrag();
    auto* drag = source.findChild<QDrag*>();
    ASSERT_NE(drag, nullptr) << "the source started a drag";
    ASSERT_NE(drag->mimeData(), nullptr);
    QMimeData carried;
    // A copy of the drag's data, so the events below do not depend on how long the QDrag and its
    // data live.
    for (const QString& mime : drag->mimeData()->formats()) carried.setData(mime, drag->mimeData()->data(mime));
    EXPECT_EQ(completed, 0) << "the offscreen platform drops nothing itself";

    // While the drag is under way the clipboard is held by someone else: the target
    // must not need it.
    ASSERT_TRUE(zyl::Clipboard::open(4711));
    // The centre of row 1, which is why dropRow must be 1.
    const QPoint at = target.cellRect(1, 1).center();
    QDragEnterEvent enter(at, Qt::CopyAction, &carried, Qt::LeftButton, {});
    QCoreApplication::sendEvent(target.viewport(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &carried, Qt::LeftButton, {});
    QCoreApplication::sendEvent(target.viewport(), &move);
    EXPECT_TRUE(move.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &carried, Qt::LeftButton, {});
    QCoreApplication::sendEvent(target.viewport(), &drop);
    // Released before the last check, which reads the clipboard.
    zyl::Clipboard::close();

    // One entry for the enter event and one for the move; the drop goes to its own handler and
    // adds none.
    EXPECT_EQ(overFormats, QStringList({"ZYL_ITEM_MULTI+", "ZYL_ITEM_MULTI+"}));
    EXPECT_EQ(dropRow, 1);
    EXPECT_EQ(droppedType, "ITEM");
    EXPECT_EQ(texts(droppedKeys), QStringList({"ITEM.ITEM_KEY", "ITEM.REVISION"}));
    EXPECT_EQ(valuesOf(droppedObjects), QStringList({"P2|B", "P1|A"}));
    EXPECT_TRUE(boxes().isEmpty());

    // The drag's start also left the payload on the clipboard, for readers elsewhere.
    QString format;
    // No source is passed, so this reads the clipboard and not the drag.
    ASSERT_TRUE(clsClipboard().GetClipboardFormat(format));
    EXPECT_EQ(format, "ZYL_ITEM_MULTI+");
}

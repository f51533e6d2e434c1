#pragma once
// "zylfuncstructitems.IclsfuncstructItem":
//   LinkItemAsChild(&type)  the children of "ARR_CHILD_KEYS"/"ARR_CHILD_VALUES"/"ARR_CHILD_DISPLAY"
//                           (or one such buffer per child under "MULTI_BUFFERS") become lines of
//                           the parent of "ARR_PARENT_KEYS"/"ARR_PARENT_VALUES" by "LINK_TYPE".
//                           The dialog shows each child with the link data it came with; a
//                           child without a find number, or with one the parent's lines hold
//                           already (a row dragged from another structure), gets the next free
//                           multiple of 10 below the parent (after the lines the server holds
//                           and the ones proposed before it), one without a quantity 1. A line
//                           the server refuses stays in the dialog with the user's values for
//                           another try; the lines made leave it.
//   LinkMaterial(&type)     materials to an item by the reference link (no dialog), or to a
//                           formula as lines (the dialog shows the unit of "UNIT_OF_MEASURE"
//                           and asks find number and quantity).
//   TopDownLoad()           a CSV file the user chooses (columns: level, item key, revision,
//                           name, find number, quantity; "," or ";" between them; a first
//                           line whose level is not a number is a heading) is loaded below the
//                           selected item: level 1 rows become its lines, a row of level n a
//                           line of the row of level n-1 above it. An item that does not exist
//                           is created ("CreateObj") with the name of its row; a row whose
//                           parent row was refused is refused too. A report names the rows
//                           done and refused. True when a row was linked.
//   LinkUnlinkAlternate()   the items of "STR_ALTER_ITEM_VALUE" (a list of item keys) become
//                           ("STR_ACTION" "LINK") or stop being ("UNLINK") local alternates of
//                           the line of "ARR_PARENT_KEYS"/"ARR_PARENT_VALUES", child
//                           "STR_CHILD_ITEM_KEY" and find number "FIND_NO_VAL": one request
//                           per alternate, several inside one "MultiMethodsRequest".
//   LinkItemAsGAI()         the objects of "ARR_CHILD_KEYS"/"ARR_CHILD_VALUES" (or one buffer
//   LinkGAMaterial()        each under "MULTI_BUFFERS") become global alternates of the object
//                           of "ARR_PARENT_KEYS"/"ARR_PARENT_VALUES" by "LINK_TYPE"
//                           ("GLOBAL_ALTERNATIVE" between items, "ALTERNATIVE_MATERIAL" between
//                           materials), master to master.
//   CreateChildItem(&type)  a new item from the attributes dialog becomes a line of the parent of
//                           "ARR_PARENT_KEYS"/"ARR_PARENT_VALUES" by "LINK_TYPE": the line's find
//                           number (the next free multiple of 10) and quantity (1) proposed in
//                           the line dialog, then one "CreateObjAndLink" carrying the host's
//                           "RDES_GROUPING"; LastResult the reply (the new child) when made.
//   CreateItemMaterialLink()     materials chosen in the direct-link chooser are linked to the
//   CreateFormulaMaterialLink()  object of "ARR_PARENT_KEYS"/"ARR_PARENT_VALUES" ("BASE_OBJECT")
//                           by "LINK_TYPE", as LinkMaterial does (a formula's lines asked).
// True when the server made a line; LastResult holds the refusals. A dialog cancelled sends
// nothing and answers False.

#include "LinkPluginSupport.h"

namespace zylfuncstructitems {

struct ItemLinkRow;
struct StructItemChild;

class FuncStructItems : public zylfunclink::LinkPluginBase {
    Q_OBJECT
public:
    Q_INVOKABLE bool LinkItemAsChild(QVariant& childType);
    Q_INVOKABLE bool LinkMaterial(QVariant& childType);
    Q_INVOKABLE bool TopDownLoad();
    Q_INVOKABLE bool LinkUnlinkAlternate();
    Q_INVOKABLE bool LinkItemAsGAI();
    Q_INVOKABLE bool LinkGAMaterial();
    Q_INVOKABLE bool CreateChildItem(QVariant& strObjectType);
    Q_INVOKABLE bool CreateItemMaterialLink();
    Q_INVOKABLE bool CreateFormulaMaterialLink();

    // The rows of a top-down file: each row's fields (level, key, revision, name, find number,
    // quantity), the heading left out; blank lines skipped.
    static QList<QStringList> readTopDownRows(const QString& text);

    // The next free multiple of 10 after the numbers given.
    static QString nextFindNumber(const QStringList& used);

private:
    bool linkGlobalAlternates(const QString& type);
    // The materials chosen in the direct-link chooser, linked as LinkMaterial links them.
    bool chooseAndLinkMaterials();
    // LinkMaterial's work on the children given.
    bool linkMaterials(const zylfunclink::LinkCaller& caller, QList<StructItemChild> children);
    // The parent's lines, as the server holds them.
    struct ExistingLine {
        QString child;   // the child's key ("" when not asked for)
        QString findNo;
    };
    QList<ExistingLine> existingLines(const zylfunclink::LinkCaller& caller, const QString& parentType,
                                      const QVariant& parentKeys, const QVariant& parentValues, const QString& link,
                                      const QString& childKeyField);
    // Asks whether items that are children of the parent already are linked once more; True
    // when none is, or the user goes on.
    bool confirmChildrenAgain(const zylfunclink::LinkCaller& caller, const QString& parentType, const QVariant& parentValues,
                              const QList<ExistingLine>& lines, const QStringList& childKeys);
    // The find numbers of the parent's lines.
    QStringList usedFindNumbers(const zylfunclink::LinkCaller& caller, const QString& parentType,
                                const QVariant& parentKeys, const QVariant& parentValues, const QString& link);
    // A line's find number and quantity as its link's attributes.
    static void addLineValues(zylfunclink::LinkToMake& link, const ItemLinkRow& row);
    // Shows the rows; False when cancelled.
    bool askLines(const zylfunclink::LinkCaller& caller, const QString& titleKey, const QStringList& headers,
                  QList<ItemLinkRow>& rows);
};

}  // namespace zylfuncstructitems

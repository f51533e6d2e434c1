#pragma once
// "zylfuncprov.Iclsfuncprov": partner links of the workspace's object. The parameters: one
// partner's "ARR_CHILD_LINK_DATA" (row 0: the base's first two key names and the partner's
// first key name; row 1: their values), "BASE_OBJECT", "LINK_TYPE", "LINKED_OBJECT"; or one
// such list per partner under "MULTI_BUFFERS". Every link goes as "CreateLinkWithoutConnection"
// in one "MultiMethodsRequest".
//   LinkCustomer(&flag)     with the flag, the user gives the customer's part number
//   LinkManufacture(&flag)  with the flag, the user gives the manufacturer's part number
//   LinkSupplier(), LinkSubContractor()
// True when the server made a link; LastResult holds the refusals. An input box cancelled
// links nothing. A manufacturer or supplier of an item (a supplier of a material) is linked
// through the providers-list page, where the user gives the link's values; without that page
// (not installed) as the others are.

#include "LinkPluginSupport.h"

#include <optional>

namespace zylfuncprov {

class FuncProv : public zylfunclink::LinkPluginBase {
    Q_OBJECT
public:
    Q_INVOKABLE bool LinkCustomer(QVariant& flag);
    Q_INVOKABLE bool LinkManufacture(QVariant& flag);
    Q_INVOKABLE bool LinkSupplier();
    Q_INVOKABLE bool LinkSubContractor();

private:
    // partNoAttr: the link attribute the user's part number goes to ("" none asked).
    bool linkPartners(const QString& partNoAttr);
    std::optional<bool> linkThroughProvidersList();
};

}  // namespace zylfuncprov

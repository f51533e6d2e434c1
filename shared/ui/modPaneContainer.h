#pragma once
// What a property-pane tab asks of its container (its parent widget): the objects the container
// offers by member name, and the tab's Host with its fallback.

#include <memory>

class QLoggingCategory;
class QObject;
class QWidget;

namespace modPaneContainer {

// The object the tab's container offers under `member`: nullptr when the tab has no container,
// when the container has no such member (438) or offers Nothing. Any other failure is logged at
// `place` and also answers nullptr.
QObject* containerObject(QWidget* tab, const char* member, const QLoggingCategory& category, const char* place);

// The tab's Host: the container's when it offers one, otherwise a host-services component
// ("zylhostservices.clshostservices") made for the tab and kept in `own`. nullptr (logged) when
// neither is to be had.
QObject* hostOrOwn(QWidget* tab, std::shared_ptr<QObject>& own, const QLoggingCategory& category, const char* place);

}  // namespace modPaneContainer

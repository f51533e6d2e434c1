/*
 * Registers a factory that makes a new workflow editor each time it is called.
 */
#include "zylwfeditor.h"

#include "clsWFEditor.h"

#include "Automation.h"

void registerZylWfEditorComponent() {
    zyl::registerComponent(QStringLiteral("zylwfeditor.clsWFEditor"), [] { return std::make_shared<zylwfeditor::clsWFEditor>(); });
}

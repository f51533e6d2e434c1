#pragma once
// The workflow editor "zylwfeditor.clsWFEditor". Programs find it as a plugin; tests link
// this library and register it.

void registerZylWfEditorComponent();

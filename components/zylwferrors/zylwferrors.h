#pragma once
// The workflow-errors viewer "zylwferrors.clswferrors". Programs find it as a plugin; tests
// link this library and register it.

void registerZylWfErrorsComponent();

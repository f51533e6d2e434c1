#pragma once
// The document-file function component "zylfuncdocfile.Iclsfuncdocfile".
void registerZylFuncDocFileComponent();

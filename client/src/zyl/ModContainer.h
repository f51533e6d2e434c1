#pragma once
// ModContainer: the main program's writer and first reader of the workspace-info document
// (root "ZYL_WORKSPACE_INFO"), the one request format for opening a workspace
// (docs/FORMATS.md, "Workspace-info document").

#include <QString>

namespace ModContainer {

// `<ZYL_WORKSPACE_INFO><TYPE>{type}</TYPE><FILENAME>{file}</FILENAME><CONST_XML_FILE_STRING>{space}</CONST_XML_FILE_STRING></ZYL_WORKSPACE_INFO>`.
// The type and the file name are escaped once, so a file name holding "&" opens and one
// holding "</FILENAME><TYPE>" cannot name another type. The space document goes in as
// element content, its root element without the XML declaration; a text that is not one
// well-formed XML document leaves the element empty (the control then reads the cached
// copy or the store).
QString BuildWorkspaceInfo(const QString& strType, const QString& strFileName, const QString& strSpaceXml);

// What the workspace manager reads of a workspace-info text: true with the first "TYPE" in
// document order when the text parses, its root is "ZYL_WORKSPACE_INFO" in any letter case
// and the type is not empty; false otherwise (the document is then ignored).
bool ReadWorkspaceType(const QString& strWorkspaceInfo, QString& strType);

}  // namespace ModContainer

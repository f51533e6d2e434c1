#!/usr/bin/env python3
"""Writes the workspace command-bar files of data/KvoPLM/config/settings/ (format:
docs/FORMATS.md, section "Command bars"): one file per object type of the workspaces, one per
attached workspace kind and one for the modification space. Each file holds the tools, bars and
menus, and the three tables the workspace reads: STATIC_STATE and ACTION_STATE (state columns
NEW_EMPTY, IN_PROCESS, ROW_SELECTED, MRS; ACTION_STATE adds AUTH_ACTION) and ACTION_MAPPING
(one InternalAction row per command a tool of the file names).

Run from the repository's top folder: python3 scripts/workspace-cbars.py
"""
import os
from xml.sax.saxutils import quoteattr

OUT = os.path.join("data", "KvoPLM", "config", "settings")
STATES = ("NEW_EMPTY", "IN_PROCESS", "ROW_SELECTED", "MRS")
# State kinds: the values of a tool in the four states, and whether the action-state table
# (with an authorization action) guards it.
KINDS = {
    "V": ((1, 0, 1, 1), False),   # always (but while a command runs)
    "R": ((0, 0, 1, 0), False),   # one selected row
    "M": ((0, 0, 1, 1), False),   # one or more selected rows
    "A": ((0, 0, 1, 0), True),    # one selected row, authorized
    "AM": ((0, 0, 1, 1), True),   # one or more rows, authorized
    "AE": ((1, 0, 1, 0), True),   # also in an empty workspace, authorized
    # Never offered: commands with nothing to do in this client (they end at once); disabled in
    # every state rather than clicked without an answer.
    "AN": ((0, 0, 0, 0), True),
    # Paste: in an empty workspace too (the copy becomes the root or a member) and with several
    # rows chosen (a collection takes copies whatever is chosen); the workspace narrows it to
    # what the clipboard holds.
    "AX": ((1, 0, 1, 1), True),
}
# The keys of tools: the tool's SHORTCUT, shown beside its caption in the menus. "owner": the
# workspace's main tree answers them itself (SHORTCUT_OWNER), so that elsewhere in the window
# (a cell of the attributes tab, a field) they stay the focused field's own.
SHORTCUTS = {
    "ID_Find": ("Ctrl+F", False),
    "ID_Copy": ("Ctrl+C", True),
    "ID_Paste": ("Ctrl+V", True),
    "ID_Add_Source_As_Parent": ("Ctrl+Shift+V", True),
}
ALL = {"ITEM", "DOC", "FOLDER", "EO", "FORMULA", "MATERIAL"}
STRUCT = {"ITEM", "DOC", "FOLDER", "EO"}

# Commands: (tool id, action (a workspace command), caption, kind, authorization action,
# object types, tool type).
C = []
def cmd(tool, action, caption, kind, auth="", types=ALL, ttype=None):
    C.append(dict(id=tool, action=action, caption=caption, kind=kind, auth=auth, types=set(types), type=ttype))

# Workspace and panes
cmd("ID_Save", "SaveWorkSpace", "&Save", "V")
cmd("ID_Save_As", "SaveWorkSpaceAs", "Save &as...", "V")
cmd("ID_Save_As_Template", "SaveWorkspaceAsTemplate", "Save as &template...", "V")
cmd("ID_Close", "CloseWorkspace", "&Close", "V")
cmd("ID_Refresh", "RefreshWorkSpace", "&Refresh", "V")
cmd("ID_Find", "showFind", "&Find...", "V")
# The trace's own search knows items, documents and orders; in the other types it finds nothing
# and shows nothing, so it is not offered there.
cmd("ID_Trace_Find", "showTraceFind", "Find in &trace...", "V", types={"ITEM", "DOC", "EO"})
cmd("ID_Print", "PrintMainPane", "&Print", "V")
cmd("ID_Export", "showExport", "E&xport...", "V")
cmd("ID_PrintAttributesTab", "PrintAttributesTab", "Print attributes", "R")
cmd("ID_Prop_Pane", "PropPaneVisibility", "&Property pane", "V", ttype="STATE")
cmd("ID_Viewer", "ViewerPaneVisibility", "&Viewer", "V", ttype="STATE")
cmd("ID_Trace_Pane", "TracePaneVisibility", "&Trace pane", "V", ttype="STATE")
cmd("ID_Customize", "CustomizeWorkSpace", "C&ustomize workspace...", "V")
cmd("ID_Cust_Main", "showCustMain", "Customize &columns...", "V")
cmd("ID_Cust_Gen_Main", "ShowCustGenMain", "Customize &general columns...", "V")
cmd("ID_Cust_Tabs", "showCustTabs", "Customize &tabs...", "V")
cmd("ID_Cust_Fields", "ShowCustFields", "Customize &fields...", "V")
cmd("ID_HideMainCol", "RemoveColFromMain", "&Hide column", "V")
cmd("ID_Display_View_Type", "DisplayViewType", "Display &view type", "V")
cmd("ID_ViewTypeList", "", "View type", "V", ttype="COMBO")
cmd("ID_Chk_Revisions", "chkObjectsRevisions", "Check &revisions...", "M")
cmd("ID_Backward", "TracePrevRow", "&Back", "V")
cmd("ID_Forward", "TraceNextRow", "&Forward", "V")
cmd("ID_Rev_All", "FilterAll", "All revisions", "V", ttype="STATE")
cmd("ID_Rev_Effective", "FilterEffective", "Effective revisions", "V", ttype="STATE")
cmd("ID_Space_Params", "setSpaceInitVals", "Structure &parameters...", "V", types=STRUCT)
cmd("ID_Empty_Structure", "EmpytStructureSpace", "&Empty the workspace", "V", types=STRUCT)
# Opening elsewhere
cmd("ID_Open_In_Collection", "OpenInCollection", "Open in &collection", "M")
cmd("ID_Open_In_Structure", "OpenInStructure", "Open in &structure", "R", types=STRUCT)
cmd("ID_Open_In_MOW", "OpenInMOW", "Open in &multi-object tree", "R", types={"ITEM", "DOC", "FOLDER"})
# Objects
cmd("ID_Display", "Display", "&Display attributes", "R")
# Several rows chosen: the multi-update dialog gives them one value together.
cmd("ID_Update", "Update", "&Update attributes", "AM", "UPDATE")
cmd("ID_Create", "Create", "&New", "AE", "CREATE")
cmd("ID_Create_Child", "CreateChild", "New &child", "A", "LINK_TO_CHILD", types={"ITEM", "DOC", "FOLDER", "FORMULA"})
cmd("ID_Duplicate", "Duplicate", "D&uplicate", "A", "CREATE")
cmd("ID_Create_Multi", "CreateMultiObjects", "New &several...", "AE", "CREATE", types={"ITEM", "DOC"})
cmd("ID_Copy_Structure", "CopyStructure", "Copy &structure", "A", "CREATE", types={"ITEM", "DOC", "FOLDER"})
cmd("ID_Create_Dataset", "CreateDataset", "New &dataset", "A", "UPDATE", types={"DOC"})
cmd("ID_Create_File", "CreateFile", "New &file...", "A", "UPDATE", types={"DOC"})
cmd("ID_Create_Hard_Copy", "CreateHardCopy", "New &hard copy", "A", "UPDATE", types={"DOC"})
cmd("ID_Create_Item_Material", "CreateItemMaterialLink", "New &material of the item", "A", "LINK_MATERIAL", types={"ITEM"})
cmd("ID_Create_Formula_Material", "CreateFormulaMaterialLink", "New &material of the formula", "A", "LINK_MATERIAL", types={"FORMULA"})
cmd("ID_Create_Ref_Doc", "CreateRefDocLink", "New referenced &document", "A", "LINK_REFERENCE", types={"ITEM", "FOLDER", "FORMULA", "MATERIAL"})
cmd("ID_Create_Ref_Folder", "CreateRefFolderLink", "New referenced f&older", "A", "LINK_REFERENCE", types={"ITEM", "DOC"})
cmd("ID_Create_Ref_Formula", "CreateRefFormulaLink", "New referenced f&ormula", "A", "LINK_REFERENCE", types={"ITEM"})
cmd("ID_Create_Ref_Item", "CreateRefItemLink", "New referenced &item", "A", "LINK_REFERENCE", types={"DOC", "FOLDER"})
cmd("ID_Copy", "CopyObject", "&Copy", "M")
cmd("ID_Select_Source", "SelectSource", "&Select as source", "M")
cmd("ID_Paste", "Paste", "&Paste a copy", "AX", "CREATE")
cmd("ID_Toggle_Clipboard", "ToggleClipboard", "Show c&lipboard", "V")
cmd("ID_Delete", "DeleteObject", "&Delete", "AM", "DELETE")
# Deleting every revision at once has no effect in this client (the command does nothing): the
# entry stays in the row's menu, never offered, where it stood enabled and did nothing.
cmd("ID_Delete_All_Revisions", "DeleteAllRevisions", "Delete &all revisions", "AN", "DELETE")
cmd("ID_Associate_Keyword", "associateKeyword", "Associate &keyword...", "A", "UPDATE", types={"ITEM", "DOC"})
cmd("ID_Associate_Selected_Keyword", "AssociateSelectedkeyword", "Associate &selected keyword", "A", "UPDATE", types={"ITEM", "DOC"})
cmd("ID_Prop_Update_Attributes", "UpdateClassifyAttrs", "Update &classification", "A", "UPDATE", types={"ITEM", "DOC"})
cmd("ID_Integrity_Check", "Integrity_Check", "&Integrity check", "R", types={"ITEM", "FORMULA", "MATERIAL"})
cmd("ID_Calc_Balance", "calcBalance", "&Balance", "R", types={"FORMULA"})
cmd("ID_Quantitative_Calc", "QuantitativeCalculations", "&Quantities", "R", types={"ITEM", "FORMULA"})
cmd("ID_Update_Collection", "UpdateCollectionObjects", "Update the &selected objects...", "M")
cmd("ID_TopDownLoad", "TopDownLoad", "&Top-down load", "R", types={"ITEM"})
# Collections
cmd("ID_Add_Existing", "AddExistingToCollection", "Add &existing...", "V")
cmd("ID_Add_Source", "AddSourceToCollection", "&Add the clipboard's objects", "V")
cmd("ID_Add_Source_As_Parent", "AddSourceAsParent", "Paste as lin&k", "V", types=STRUCT)
cmd("ID_Remove_From_Collection", "RemoveFromCollection", "&Remove from the collection", "M")
# Versions
cmd("ID_Check_In", "CheckIn", "Check &in", "AM", "CHECK_IN", types={"ITEM", "DOC", "FOLDER", "FORMULA", "MATERIAL"})
cmd("ID_Check_Out", "CheckOut", "Check &out", "AM", "CHECK_OUT", types={"ITEM", "DOC", "FOLDER", "FORMULA", "MATERIAL"})
cmd("ID_Check_Out_Major", "CheckOutMajor", "Check out &major", "AM", "CHECK_OUT", types={"ITEM", "DOC"})
cmd("ID_UndoCheck_In", "UndoCheckIn", "&Undo check-in", "A", "UNDO_CHECK_IN", types={"ITEM", "DOC", "FOLDER", "FORMULA", "MATERIAL"})
cmd("ID_UndoCheck_Out", "UndoCheckOut", "Undo check-ou&t", "AM", "UNDO_CHECK_OUT", types={"ITEM", "DOC", "FOLDER", "FORMULA", "MATERIAL"})
cmd("ID_Selective_checkOut", "SelectiveCheckOut", "Selective check-out", "A", "CHECK_OUT", types={"ITEM"})
cmd("ID_Selective_checkOutMajor", "SelectiveCheckOutMajor", "Selective check-out major", "A", "CHECK_OUT", types={"ITEM"})
cmd("ID_Make_Obsolete", "MakeObsolete", "Make o&bsolete", "AM", "MAKE_OBSOLETE", types={"ITEM", "DOC", "FORMULA", "MATERIAL"})
cmd("ID_Restore_Obsolete", "RestoreObsolete", "&Restore from obsolete", "AM", "RESTORE_OBSOLETE", types={"ITEM", "DOC", "FORMULA", "MATERIAL"})
cmd("ID_Make_Root", "MakeRoot", "Make &root", "A", "MAKE_ROOT", types=STRUCT)
cmd("ID_AuthorizeTo", "AuthorizeTo", "&Authorize to projects...", "AM", "AUTHORIZE_PROJECT", types={"ITEM", "DOC", "FOLDER"})
cmd("ID_Change_Project_Ownership", "ChangeProjectOwnership", "Change the &owner project...", "AM", "CHANGE_PROJECT", types={"ITEM", "DOC", "FOLDER"})
# Links
cmd("ID_Unlink_from_Prt", "UnlinkChildParent", "Unlink from the &parent", "AM", "UNLINK_FROM_PARENT", types={"ITEM", "DOC", "FOLDER", "FORMULA"})
cmd("ID_Update_Lnk_To_Prt", "UpdateLinkToParent", "Update the &link to the parent", "A", "UPDATE_LINK", types={"ITEM", "DOC", "FOLDER", "FORMULA"})
cmd("ID_Lnk_SelSrc_AsChild", "LinkSourceAsChild", "Link the source as &child", "A", "LINK_TO_CHILD", types={"ITEM", "DOC", "FOLDER", "FORMULA"})
cmd("ID_Lnk_Existing_Child", "LinkExistingChild", "Link an existing c&hild...", "A", "LINK_TO_CHILD", types={"ITEM", "DOC", "FOLDER", "FORMULA"})
cmd("ID_Lnk_SelSrc_AsRef", "LinkSourceAsRef", "Link the source as &reference", "A", "LINK_REFERENCE", types={"ITEM", "DOC", "FOLDER", "FORMULA", "MATERIAL"})
cmd("ID_Lnk_Existing_Ref", "LinkExistingRef", "Link an existing r&eference...", "A", "LINK_REFERENCE", types={"ITEM", "DOC", "FOLDER", "FORMULA", "MATERIAL"})
cmd("ID_Lnk_SelSrc_AsAttach", "LinkSourceAsAttch", "Attach the &source", "A", "LINK_ATTACH", types={"EO"})
cmd("ID_Lnk_Existing_Attach", "LinkExistingAttch", "Attach an e&xisting object...", "A", "LINK_ATTACH", types={"EO"})
cmd("ID_Lnk_SelSrc_AsMaterial", "LinkSourceAsMaterial", "Link the source as &material", "A", "LINK_MATERIAL", types={"ITEM", "FORMULA"})
cmd("ID_Lnk_SelSrc_AsLocal_Alter", "LinkSourceAsLocalAlter", "Link the source as &local alternate", "A", "LINK_SOURCE_LOCAL_ALTER", types={"ITEM"})
cmd("ID_Lnk_SelSrc_AsGlobal_Alter", "LinkSourceAsGlobalAlter", "Link the source as &global alternate", "A", "LINK_SOURCE_GLOBAL_ALTER", types={"ITEM", "MATERIAL"})
cmd("ID_Lnk_Customer", "LinkSourceAsCustomer", "Link the source as c&ustomer", "A", "LINK_BUSINESS_PARTNER", types={"ITEM"})
cmd("ID_Lnk_Supplier", "LinkSourceAsSupplier", "Link the source as &supplier", "A", "LINK_BUSINESS_PARTNER", types={"ITEM", "MATERIAL"})
cmd("ID_Lnk_Manufacturer", "LinkSourceAsManufacturer", "Link the source as &manufacturer", "A", "LINK_BUSINESS_PARTNER", types={"ITEM", "MATERIAL"})
cmd("ID_Lnk_SubContractor", "LinkSourceAsSubContractor", "Link the source as su&bcontractor", "A", "LINK_BUSINESS_PARTNER", types={"ITEM"})
# Sending
cmd("ID_Send_To_ERP", "SendToERP", "Send to &ERP", "AM", "SEND2ERP", types={"ITEM", "MATERIAL", "FORMULA"})
cmd("ID_Send_To_TP", "SendToTP", "Send to the &project", "AN", "SEND2TP", types={"ITEM"})
cmd("ID_SendToIndProjForSelProjItem", "SendToIndProjForSelProjItem", "Send to the project for the project &item", "A", "SEND2TP", types={"ITEM"})
cmd("ID_SendToIndProjForSelWBS", "SendToIndProjForSelWBS", "Send to the project for the &WBS", "A", "SEND2TP", types={"ITEM"})
cmd("ID_Send_Generic_Item", "SendGenericItemAndSendToProduction", "Send the generic item to &production", "AN", "SEND2PCF", types={"ITEM"})
cmd("ID_SendGenericStructure", "SendGenericStructure", "Send the generic s&tructure", "A", "SEND2PCF", types={"ITEM"})
# Files
cmd("ID_View_File", "ShowViewFileDlg", "&View file...", "R", types={"ITEM", "DOC"})
cmd("ID_View_File_Jvue", "ShowViewFileInJvueDlg", "View file in the &viewer...", "R", types={"ITEM", "DOC"})
cmd("ID_Edit_File", "ShowEditFileDlg", "&Edit file...", "A", "EDIT_FILE", types={"DOC"})
cmd("ID_Redline_File", "ShowRedlineFileDlg", "&Mark up file...", "R", types={"DOC"})
cmd("ID_View_In_Integration", "ViewFileInIntegration", "View in the &originating application", "R", types={"ITEM", "DOC"})
cmd("ID_Edit_In_Integration", "EditFileInIntegration", "Edit in the o&riginating application", "A", "EDIT_FILE", types={"DOC"})
cmd("ID_View_File_For_Item", "ViewFileForItem", "View the item's &file", "R", types={"ITEM"})
cmd("ID_View_File_For_Doc", "ViewFileForDoc", "View the document's &file", "R", types={"DOC"})
# Engineering orders and business processes
cmd("ID_EO_Initiate", "EOInitiate", "&Initiate", "A", "EO_INITIATE", types={"EO"})
cmd("ID_Approve", "Approve", "&Approve", "A", "APPROVE", types={"EO"})
cmd("ID_Reject", "Reject", "&Reject", "A", "REJECT", types={"EO"})
cmd("ID_EO_Attach_Item", "EOAttachItemRequest", "Attach &item request", "A", "LINK_ATTACH", types={"EO"})
cmd("ID_EO_Attach_Doc", "EOAttachDocRequest", "Attach &document request", "A", "LINK_ATTACH", types={"EO"})
cmd("ID_EO_Attach_Formula", "EOAttachFormulaRequest", "Attach &formula request", "A", "LINK_ATTACH", types={"EO"})
cmd("ID_EO_Attach_Material", "EOAttachMaterialRequest", "Attach &material request", "A", "LINK_ATTACH", types={"EO"})
cmd("ID_Suspend_EO", "SuspendEO", "&Suspend", "A", "EO_SUSPEND", types={"EO"})
cmd("ID_Resume_EO", "ResumeEO", "Res&ume", "A", "EO_RESUME", types={"EO"})
cmd("ID_Complete_EO", "CompleteEO", "&Complete", "A", "EO_COMPLETE", types={"EO"})
cmd("ID_Change_EO_Eff_Date", "ChangeEOEffectiveDate", "Change the &effective date...", "A", "UPDATE", types={"EO"})
cmd("ID_Edit_Workflow", "EditWorkflow", "Edit the &workflow", "R", types={"EO"})
cmd("ID_Display_Errors", "DisplayErrors", "Display the workflow &errors", "R", types={"EO"})
cmd("ID_Dispatch_BP", "DispatchTOBP", "Dispatch to a &business process...", "A", "DISPATCH", types={"ITEM", "DOC", "FORMULA", "MATERIAL"})

# Menus (MENU tools) and the drop-downs that offer them.
MENUS = {
    # The new dataset and hard copy and the new referenced folder and formula are commands
    # without an effect: they are not offered here (their tools stay defined). The new file of
    # a document is offered here and in the file menu.
    "ID_mnuCreate": ("&New", ["ID_Create", "ID_Create_Child", "ID_Duplicate", "ID_Create_Multi", "ID_Copy_Structure",
                              "ID_Create_File", "ID_Create_Item_Material", "ID_Create_Formula_Material",
                              "ID_Create_Ref_Doc", "ID_Create_Ref_Item"]),
    "ID_mnuRevFilter": ("Revisions", ["ID_Rev_All", "ID_Rev_Effective"]),
    "ID_mnuCheckOut": ("Check &out", ["ID_Check_Out", "ID_Check_Out_Major", "ID_Selective_checkOut",
                                      "ID_Selective_checkOutMajor"]),
    "ID_mnuUndo": ("&Undo", ["ID_UndoCheck_Out", "ID_UndoCheck_In"]),
    "ID_mnuEdit": ("&Edit", ["ID_Copy", "ID_Select_Source", "ID_Paste", "ID_Add_Source_As_Parent", "ID_Add_Source",
                             "|", "ID_Toggle_Clipboard"]),
    "ID_mnuLink": ("&Link", ["ID_Lnk_SelSrc_AsChild", "ID_Lnk_Existing_Child", "ID_Lnk_SelSrc_AsRef", "ID_Lnk_Existing_Ref",
                             "ID_Lnk_SelSrc_AsAttach", "ID_Lnk_Existing_Attach", "ID_Lnk_SelSrc_AsMaterial",
                             "ID_Lnk_SelSrc_AsLocal_Alter", "ID_Lnk_SelSrc_AsGlobal_Alter", "ID_Lnk_Customer",
                             "ID_Lnk_Supplier", "ID_Lnk_Manufacturer", "ID_Lnk_SubContractor"]),
    "ID_mnuVersions": ("&Versions", ["ID_Check_In", "ID_mnuCheckOut", "ID_mnuUndo", "ID_Make_Obsolete",
                                     "ID_Restore_Obsolete", "ID_Make_Root", "ID_AuthorizeTo",
                                     "ID_Change_Project_Ownership"]),
    "ID_mnuSend": ("&Send", ["ID_Send_To_ERP", "ID_Send_To_TP", "ID_SendToIndProjForSelProjItem",
                             "ID_SendToIndProjForSelWBS", "ID_Send_Generic_Item", "ID_SendGenericStructure",
                             "ID_Dispatch_BP"]),
    "ID_mnuFile": ("&File", ["ID_Create_File", "ID_View_File", "ID_View_File_Jvue", "ID_Edit_File", "ID_Redline_File",
                             "ID_View_In_Integration", "ID_Edit_In_Integration", "ID_View_File_For_Item",
                             "ID_View_File_For_Doc"]),
    "ID_mnuOrder": ("&Order", ["ID_EO_Initiate", "ID_Approve", "ID_Reject", "ID_EO_Attach_Item", "ID_EO_Attach_Doc",
                               "ID_EO_Attach_Formula", "ID_EO_Attach_Material", "ID_Suspend_EO", "ID_Resume_EO",
                               "ID_Complete_EO", "ID_Change_EO_Eff_Date", "ID_Edit_Workflow", "ID_Display_Errors"]),
    "ID_mnuTools": ("&Tools", ["ID_Associate_Keyword", "ID_Associate_Selected_Keyword", "ID_Prop_Update_Attributes",
                               "ID_Integrity_Check", "ID_Calc_Balance", "ID_Quantitative_Calc", "ID_Update_Collection",
                               "ID_TopDownLoad", "ID_Chk_Revisions", "ID_Export", "ID_Trace_Find"]),
    "ID_mnuCustomize": ("&Customize", ["ID_Customize", "ID_Cust_Main", "ID_Cust_Gen_Main", "ID_Cust_Tabs",
                                       "ID_Cust_Fields", "ID_Display_View_Type"]),
    "ID_PopUpMain": ("Object", ["ID_Display", "ID_Update", "ID_Open_In_Collection", "ID_Open_In_Structure",
                                "ID_Open_In_MOW", "ID_mnuEdit", "ID_mnuVersions", "ID_mnuLink", "ID_Unlink_from_Prt",
                                "ID_Update_Lnk_To_Prt", "ID_mnuFile", "ID_mnuSend", "ID_mnuOrder", "ID_mnuTools",
                                "ID_Remove_From_Collection", "ID_Delete", "ID_Delete_All_Revisions",
                                "ID_PrintAttributesTab"]),
    "ID_PoPUpMainPanCol": ("Columns", ["ID_HideMainCol", "ID_Cust_Main", "ID_Cust_Gen_Main"]),
    "ID_PopUpMainEmpty": ("Workspace", ["ID_Create", "ID_Paste", "ID_Add_Existing", "ID_Add_Source",
                                        "ID_Add_Source_As_Parent", "ID_Space_Params", "ID_Empty_Structure",
                                        "ID_Refresh"]),
}
DROPDOWNS = {
    "ID_Create_Drp": ("&New", "ID_mnuCreate", "CREATE"),
    "ID_Rev_Filter_DropDown": ("All revisions", "ID_mnuRevFilter", ""),
    "ID_Check_Out_Drp": ("Check &out", "ID_mnuCheckOut", "CHECK_OUT"),
}
BARS = [
    ("Standard", ["ID_Save", "ID_Save_As", "ID_Save_As_Template", "ID_Close", "|", "ID_Refresh", "ID_Find", "ID_Print", "|",
                  "ID_Prop_Pane", "ID_Viewer", "ID_Trace_Pane",
                  "|", "ID_ViewTypeList", "ID_Rev_Filter_DropDown", "|", "ID_Backward", "ID_Forward"]),
    ("Commands", ["ID_Create_Drp", "ID_Display", "ID_Update", "ID_Delete", "|", "ID_Check_In", "ID_Check_Out_Drp",
                  "ID_UndoCheck_Out", "ID_UndoCheck_In", "ID_Make_Obsolete", "ID_Restore_Obsolete", "|",
                  "ID_Open_In_Collection", "ID_Open_In_Structure", "ID_Open_In_MOW", "|", "ID_Select_Source",
                  "ID_Copy", "ID_Paste", "ID_Unlink_from_Prt", "ID_Update_Lnk_To_Prt", "ID_AuthorizeTo",
                  "ID_Send_To_ERP", "ID_PrintAttributesTab", "ID_TopDownLoad"]),
    ("Tools", ["ID_mnuEdit", "ID_mnuLink", "ID_mnuFile", "ID_mnuSend", "ID_mnuOrder", "ID_mnuTools", "ID_mnuCustomize"]),
]


def tool_xml(t, caption, ttype=None, action="", menu=None):
    attrs = [("ID", t)]
    keys, by_owner = SHORTCUTS.get(t, ("", False)) if ttype in (None, "STATE") else ("", False)
    if ttype:
        attrs.append(("TYPE", ttype))
    attrs.append(("CAPTION", caption))
    attrs.append(("TOOLTIP", caption.replace("&", "").rstrip(".")))
    if action:
        attrs.append(("ACTION", action))
    if menu:
        attrs.append(("MENU", menu))
    if ttype == "COMBO":
        attrs += [("WIDTH", "2400"), ("STYLE", "1")]
    if keys:
        attrs.append(("SHORTCUT", keys))
        if by_owner:
            attrs.append(("SHORTCUT_OWNER", "1"))
    return "    <TOOL " + " ".join("%s=%s" % (k, quoteattr(v)) for k, v in attrs) + "/>"


def write(name, comment, commands, dropdowns, menus, bars, tables_extra=None):
    by_id = {c["id"]: c for c in commands}
    known = set(by_id) | set(dropdowns) | set(menus)

    def keep(ids):
        return [i for i in ids if i == "|" or i in known]

    # Menus keep only the tools of this file; a menu left empty is dropped (and so is a
    # drop-down offering it).
    menus = {m: (cap, keep(items)) for m, (cap, items) in menus.items()}
    changed = True
    while changed:
        changed = False
        for m in list(menus):
            if not [i for i in menus[m][1] if i != "|"]:
                del menus[m]
                known.discard(m)
                changed = True
        for d in list(dropdowns):
            if dropdowns[d][1] not in menus:
                del dropdowns[d]
                known.discard(d)
                changed = True
        menus = {m: (cap, keep(items)) for m, (cap, items) in menus.items()}
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<!-- " + comment + " -->", '<COMMANDBARS VERSION="1">', "  <TOOLS>"]
    for c in commands:
        lines.append(tool_xml(c["id"], c["caption"], c["type"], c["action"]))
    for d, (cap, menu, _auth) in dropdowns.items():
        first = by_id[[i for i in menus[menu][1] if i in by_id][0]]
        lines.append(tool_xml(d, cap, "DROPDOWN", first["action"], menu))
    for m, (cap, _items) in menus.items():
        lines.append(tool_xml(m, cap, "MENU"))
    lines.append("  </TOOLS>")
    for bar, items in bars:
        items = keep(items)
        while items and items[0] == "|":
            items.pop(0)
        while items and items[-1] == "|":
            items.pop()
        cleaned = []
        for i in items:
            if i == "|" and cleaned and cleaned[-1] == "|":
                continue
            cleaned.append(i)
        if not cleaned:
            continue
        lines.append('  <TOOLBAR NAME="%s">' % bar + "".join("<SEPARATOR/>" if i == "|" else '<ITEM ID="%s"/>' % i for i in cleaned) + "</TOOLBAR>")
    for m, (_cap, items) in menus.items():
        lines.append('  <MENU ID="%s">' % m + "".join("<SEPARATOR/>" if i == "|" else '<ITEM ID="%s"/>' % i for i in items) + "</MENU>")

    def row(tag, values, auth=None):
        cells = "".join("<%s>%d</%s>" % (s, v, s) for s, v in zip(STATES, values))
        if auth is not None:
            cells += "<AUTH_ACTION>%s</AUTH_ACTION>" % auth
        return "    <%s>%s</%s>" % (tag, cells, tag)

    static_rows, action_rows = [], []
    for c in commands:
        values, guarded = KINDS[c["kind"]]
        if guarded:
            action_rows.append(row(c["id"], values, c["auth"]))
        else:
            static_rows.append(row(c["id"], values))
    for d, (_cap, _menu, auth) in dropdowns.items():
        if auth:
            action_rows.append(row(d, (1, 0, 1, 0), auth))
        else:
            static_rows.append(row(d, (1, 0, 1, 1)))
    for m in menus:
        static_rows.append(row(m, (1, 0, 1, 1)))
    if tables_extra:
        static_rows += tables_extra.get("static", [])
        action_rows += tables_extra.get("action", [])
    lines.append("  <STATIC_STATE>")
    lines += static_rows
    lines.append("  </STATIC_STATE>")
    lines.append("  <ACTION_STATE>")
    lines += action_rows
    lines.append("  </ACTION_STATE>")
    lines.append("  <ACTION_MAPPING>")
    seen = set()
    for c in commands:
        a = c["action"]
        if a and a not in seen:
            seen.add(a)
            lines.append("    <%s><TYPE>InternalAction</TYPE><PROGID/><METHOD>%s</METHOD><PARAM/></%s>" % (a, a, a))
    lines.append("  </ACTION_MAPPING>")
    lines.append("</COMMANDBARS>")
    with open(os.path.join(OUT, name), "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


LABELS = {"ITEM": "item", "DOC": "document", "FOLDER": "folder", "EO": "engineering-order", "FORMULA": "formula",
          "MATERIAL": "material"}
FILES = {"ITEM": "mnuWsItem.xml", "DOC": "mnuWsDoc.xml", "FOLDER": "mnuWsFolder.xml", "EO": "mnuWsEo.xml",
         "FORMULA": "mnuWsFormula.xml", "MATERIAL": "mnuWsMaterial.xml"}

for obj, fname in FILES.items():
    commands = [c for c in C if obj in c["types"]]
    write(fname, "The command bars of the %s workspaces (structure and collection, and the %s rows of a "
          "multi-object tree). Format: docs/FORMATS.md, section \"Command bars\"; written by "
          "scripts/workspace-cbars.py." % (LABELS[obj], LABELS[obj]),
          commands, dict(DROPDOWNS), dict(MENUS), BARS)

# Attached workspaces: the objects attached to a workflow task. No static value is "2" here
# (an attached workspace reads every value but 0 as enabled).
def attached(obj, fname):
    A = []
    def a(tool, action, caption, kind, auth="", ttype=None):
        A.append(dict(id=tool, action=action, caption=caption, kind=kind, auth=auth, types={obj}, type=ttype))
    a("ID_Save_As_Template", "SaveAttachedWorkSpaceAsTemplate", "Save as &template...", "V")
    a("ID_Close", "CloseWorkspace", "&Close", "V")
    a("ID_Refresh", "RefreshWorkSpace", "&Refresh", "V")
    a("ID_Find", "showFind", "&Find...", "V")
    a("ID_Print", "PrintMainPane", "&Print", "V")
    a("ID_Prop_Pane", "PropPaneVisibility", "&Property pane", "V", ttype="STATE")
    a("ID_Viewer", "ViewerPaneVisibility", "&Viewer", "V", ttype="STATE")
    a("ID_Cust_Main", "showCustMain", "Customize &columns...", "V")
    a("ID_HideMainCol", "RemoveColFromMain", "&Hide column", "V")
    a("ID_Display", "Display", "&Display attributes", "R")
    a("ID_Open_In_Collection", "OpenInCollection", "Open in &collection", "M")
    a("ID_Open_In_Structure", "OpenInStructure", "Open in &structure", "R")
    a("ID_Approve", "Approve", "&Approve", "A", "APPROVE")
    a("ID_Reject", "Reject", "&Reject", "A", "REJECT")
    a("ID_Update", "Update", "&Update attributes", "A", "UPDATE")
    a("ID_Lnk_Existing_Child", "LinkExistingChild", "Link an existing c&hild...", "A", "LINK_TO_CHILD")
    a("ID_Lnk_SelSrc_AsChild", "LinkSourceAsChild", "Link the source as &child", "A", "LINK_TO_CHILD")
    a("ID_Select_Source", "SelectSource", "&Select as source", "M")
    a("ID_View_File", "ShowViewFileDlg", "&View file...", "R")
    menus = {
        "ID_mnuCreate": ("&Add", ["ID_Lnk_Existing_Child", "ID_Lnk_SelSrc_AsChild"]),
        "ID_PopUpMain": ("Object", ["ID_Display", "ID_Update", "ID_Open_In_Collection", "ID_Open_In_Structure",
                                    "ID_Approve", "ID_Reject", "ID_Select_Source", "ID_View_File"]),
        "ID_PoPUpMainPanCol": ("Columns", ["ID_HideMainCol", "ID_Cust_Main"]),
        "ID_PopUpMainEmpty": ("Workspace", ["ID_Refresh"]),
    }
    bars = [("Standard", ["ID_Save_As_Template", "ID_Close", "|", "ID_Refresh", "ID_Find", "ID_Print", "|", "ID_Prop_Pane",
                          "ID_Viewer"]),
            ("Commands", ["ID_Create_Drp", "ID_Display", "ID_Update", "ID_Approve", "ID_Reject", "|",
                          "ID_Open_In_Collection", "ID_Open_In_Structure", "ID_Select_Source", "ID_View_File"])]
    write(fname, "The command bars of the %s workspaces attached to a workflow task. Format: docs/FORMATS.md, "
          "section \"Command bars\"; written by scripts/workspace-cbars.py." % LABELS[obj],
          A, {"ID_Create_Drp": ("&Add", "ID_mnuCreate", "LINK_TO_CHILD")}, menus, bars)

attached("ITEM", "mnuWsAttachedItem.xml")
attached("DOC", "mnuWsAttachedDoc.xml")

# The modification space: the actions of the modifications of the current project.
M = []
def m(tool, action, caption, kind, auth="", ttype=None):
    M.append(dict(id=tool, action=action, caption=caption, kind=kind, auth=auth, types={"MODIFICATION"}, type=ttype))
m("ID_Save", "SaveModificationSpace", "&Save", "V")
m("ID_Refresh", "RefreshWorkSpace", "&Refresh", "V")
m("ID_Find", "showFind", "&Find...", "V")
m("ID_Print", "PrintMainPane", "&Print", "V")
m("ID_Prop_Pane", "PropPaneVisibility", "&Property pane", "V", ttype="STATE")
m("ID_Personalize", "PersonalizeModSpace", "C&ustomize...", "V")
m("ID_Display", "Display", "&Display attributes", "R")
m("ID_Add_Action", "Create", "&Add an action", "AE", "ADD_ACTION")
m("ID_Perform_Modification", "", "&Perform the modification", "A", "PERFORM_MODIFICATION")
m("ID_Update_Modification", "Update", "&Update the modification", "A", "UPDATE_MODIFICATION")
m("ID_Delete_Modification", "DeleteObject", "D&elete the modification", "A", "DELETE_MODIFICATION")
m("ID_Open_In_Collection", "OpenInCollection", "Open in &collection", "M")
menus = {
    "ID_PopUpMain": ("Modification", ["ID_Display", "ID_Add_Action", "ID_Perform_Modification",
                                      "ID_Update_Modification", "ID_Delete_Modification", "ID_Open_In_Collection"]),
    "ID_PopUpMainEmpty": ("Workspace", ["ID_Add_Action", "ID_Refresh"]),
}
write("mnuWsModification.xml", "The command bars of the modification space (the modifications of the current "
      "project). Format: docs/FORMATS.md, section \"Command bars\"; written by scripts/workspace-cbars.py.",
      M, {}, menus,
      [("Standard", ["ID_Save", "ID_Refresh", "ID_Find", "ID_Print", "|", "ID_Prop_Pane", "ID_Personalize"]),
       ("Commands", ["ID_Display", "ID_Add_Action", "ID_Perform_Modification", "ID_Update_Modification",
                     "ID_Delete_Modification", "|", "ID_Open_In_Collection"])])

# The tools' pictures (and the resource file's entries for them).
import runpy
runpy.run_path(os.path.join(os.path.dirname(os.path.abspath(__file__)), "cbars-pictures.py"), run_name="__main__")

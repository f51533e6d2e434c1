#!/usr/bin/env python3
"""Gives every tool of the shipped command-bar files (data/KvoPLM/config/settings/mnu*.xml) its
picture, and writes the pictures' entries into the shipped resource file (zylres.xml).

A tool names its picture by resource key (PICTURE="TB_SAVE"); the resource file maps the key
to a picture file below its folder ("pictures/tools/document-save.png"). The files are those of
the Tango icon theme (Debian package tango-icon-theme, installed by scripts/setup, 16 by 16
pixels): the build copies the ones the resource file names into the data tree
(shared/core/CMakeLists.txt), so no picture file is kept in the repository.

SHOW_TEXT="1" puts the caption beside the picture on a tool bar, for tools whose picture alone
would not be clear. Menus of a menu bar and combo boxes get no picture.

Run from the repository's top folder: python3 scripts/cbars-pictures.py
(scripts/workspace-cbars.py runs it after writing the workspace files.)
"""
import glob
import os
import re
from xml.sax.saxutils import quoteattr

SETTINGS = os.path.join("data", "KvoPLM", "config", "settings")
RESOURCES = os.path.join("data", "KvoPLM", "config", "download", "zylres.xml")
PICTURE_FOLDER = "pictures/tools/"

# Picture keys and the theme's icon (folder of the 16x16 theme and name) each shows.
PICTURES = {
    "TB_NEW": "actions/document-new",
    "TB_NEW_CHILD": "actions/list-add",
    "TB_NEW_WINDOW": "actions/window-new",
    "TB_NEW_TAB": "actions/tab-new",
    "TB_OPEN": "actions/document-open",
    "TB_SAVE": "actions/document-save",
    "TB_SAVE_AS": "actions/document-save-as",
    "TB_CLOSE": "actions/process-stop",
    "TB_REFRESH": "actions/view-refresh",
    "TB_FIND": "actions/edit-find",
    "TB_FIND_MORE": "actions/edit-find-replace",
    "TB_SEARCH": "actions/system-search",
    "TB_PRINT": "actions/document-print",
    "TB_PRINT_PREVIEW": "actions/document-print-preview",
    "TB_EXPORT": "mimetypes/x-office-spreadsheet",
    "TB_PROPERTIES": "actions/document-properties",
    "TB_EDIT": "apps/accessories-text-editor",
    "TB_VIEW": "mimetypes/image-x-generic",
    "TB_TRACE": "actions/go-jump",
    "TB_CUSTOMIZE": "categories/preferences-desktop",
    "TB_PREFERENCES": "categories/preferences-system",
    "TB_COLUMNS": "actions/format-justify-fill",
    "TB_REMOVE": "actions/list-remove",
    "TB_ADD": "actions/list-add",
    "TB_WINDOWS": "apps/preferences-system-windows",
    "TB_BACK": "actions/go-previous",
    "TB_FORWARD": "actions/go-next",
    "TB_UP": "actions/go-up",
    "TB_DOWN": "actions/go-down",
    "TB_TOP": "actions/go-top",
    "TB_BOTTOM": "actions/go-bottom",
    "TB_HOME": "actions/go-home",
    "TB_ALL": "actions/edit-select-all",
    "TB_CALENDAR": "apps/office-calendar",
    "TB_CHECK": "status/software-update-available",
    "TB_CLEAR": "actions/edit-clear",
    "TB_COLLECTION": "places/folder",
    "TB_STRUCTURE": "actions/format-indent-more",
    "TB_MULTI_OBJECT": "apps/system-file-manager",
    "TB_COPY": "actions/edit-copy",
    "TB_CUT": "actions/edit-cut",
    "TB_PASTE": "actions/edit-paste",
    "TB_SOURCE": "actions/bookmark-new",
    "TB_CLIPBOARD": "mimetypes/text-x-generic-template",
    "TB_DELETE": "actions/edit-delete",
    "TB_TRASH": "places/user-trash",
    "TB_KEYWORD": "mimetypes/font-x-generic",
    "TB_CLASSIFY": "categories/applications-other",
    "TB_MONITOR": "apps/utilities-system-monitor",
    "TB_CALCULATOR": "apps/accessories-calculator",
    "TB_UNDO": "actions/edit-undo",
    "TB_REDO": "actions/edit-redo",
    "TB_OBSOLETE": "emblems/emblem-unreadable",
    "TB_USERS": "apps/system-users",
    "TB_PROJECT": "places/network-workgroup",
    "TB_LINK": "emblems/emblem-symbolic-link",
    "TB_ATTACH": "status/mail-attachment",
    "TB_PARTNER": "mimetypes/x-office-address-book",
    "TB_SEND": "actions/mail-forward",
    "TB_DOCUMENT": "mimetypes/x-office-document",
    "TB_FILE": "mimetypes/text-x-generic",
    "TB_MARKUP": "actions/format-text-underline",
    "TB_LOCK": "actions/system-lock-screen",
    "TB_START": "actions/media-playback-start",
    "TB_PAUSE": "actions/media-playback-pause",
    "TB_FINISH": "actions/media-skip-forward",
    "TB_APPROVE": "emblems/emblem-favorite",
    "TB_ERROR": "status/dialog-error",
    "TB_INFO": "status/dialog-information",
    "TB_WARNING": "status/dialog-warning",
    "TB_WORKFLOW": "categories/applications-development",
    "TB_MAIL_READ": "actions/mail-mark-not-junk",
    "TB_MAIL_UNREAD": "actions/mail-message-new",
    "TB_CONNECT": "status/connect_established",
    "TB_DISCONNECT": "status/connect_no",
    "TB_EXIT": "actions/system-log-out",
    "TB_TASKS": "mimetypes/x-office-calendar",
    "TB_HELP": "apps/help-browser",
    "TB_WEB": "apps/internet-web-browser",
    "TB_STORAGE": "devices/drive-harddisk",
    "TB_MENU": "actions/format-justify-left",
}

# Tool identifiers and their picture keys. An identifier not listed takes the picture of the
# first rule of RULES its identifier matches.
TOOLS = {
    # The main window
    "ID_New_WorkSpace": "TB_NEW_WINDOW", "ID_New_Multi_Object_WS": "TB_NEW_TAB", "ID_New_Drp": "TB_NEW_WINDOW",
    "ID_Open_WorkSpace": "TB_OPEN", "ID_Close_WorkSpace": "TB_CLOSE", "ID_Close_All_WorkSpaces": "TB_CLOSE",
    "ID_Save_WorkSpace": "TB_SAVE", "ID_Save_WorkSpace_As": "TB_SAVE_AS", "ID_Save_All_WorkSpace": "TB_SAVE",
    "ID_Save_As_WorkSpace_Template": "TB_SAVE_AS", "ID_Connect": "TB_CONNECT", "ID_Disconnect": "TB_DISCONNECT",
    "ID_Change_Project": "TB_PROJECT", "ID_Change_To_Other_Project": "TB_PROJECT", "ID_Exit": "TB_EXIT",
    "Recent1": "TB_DOCUMENT", "Recent2": "TB_DOCUMENT", "Recent3": "TB_DOCUMENT", "Recent4": "TB_DOCUMENT",
    "ID_Status_Bar": "TB_INFO", "ID_App_Toolbar": "TB_WINDOWS", "ID_Query": "TB_SEARCH", "ID_TaskList": "TB_TASKS",
    "ID_Change_Pwd": "TB_LOCK", "ID_Update_Contact_Info": "TB_PARTNER", "ID_Preferences": "TB_PREFERENCES",
    "ID_Tile_Hor": "TB_WINDOWS", "ID_Tile_Ver": "TB_WINDOWS", "ID_Cascade": "TB_WINDOWS",
    "ID_Help_Contents": "TB_HELP", "ID_Help_On_Web": "TB_WEB", "ID_Help_Technical_Support": "TB_INFO",
    "ID_Help_About": "TB_INFO", "ID_Help": "TB_HELP", "ID_About": "TB_INFO", "ID_TovoOnTheWeb": "TB_WEB",
    "ID_mnuNew": "TB_NEW_WINDOW",
    # The task list
    "ID_Print_Preview": "TB_PRINT_PREVIEW", "ID_ViewWorkflow": "TB_WORKFLOW", "ID_EditWorkflow": "TB_WORKFLOW",
    "ID_DisplayBP": "TB_WORKFLOW", "ID_Open_New_Str_Space": "TB_STRUCTURE", "ID_Open_New_Col_Space": "TB_COLLECTION",
    "ID_MarkAsRead": "TB_MAIL_READ", "ID_MarkAsUnread": "TB_MAIL_UNREAD", "ID_ReassignTask": "TB_USERS",
    "ID_Delegate": "TB_USERS", "ID_AcceptTask": "TB_APPROVE", "ID_ReturnTask": "TB_BACK", "ID_CancelEO": "TB_CLOSE",
    "ID_ForwardEO": "TB_SEND", "ID_RedoCurrentStep": "TB_REDO", "ID_PopUpTask": "TB_TASKS",
    "ID_PopUpTaskDiffProj": "TB_PROJECT",
    # The workspaces
    "ID_Save_As_Template": "TB_SAVE_AS", "ID_Save_As": "TB_SAVE_AS", "ID_Export": "TB_EXPORT",
    "ID_EO_Attach_Item": "TB_ATTACH", "ID_EO_Attach_Doc": "TB_ATTACH", "ID_EO_Attach_Formula": "TB_ATTACH",
    "ID_EO_Attach_Material": "TB_ATTACH", "ID_Trace_Find": "TB_FIND_MORE", "ID_PrintAttributesTab": "TB_PRINT",
    "ID_Prop_Pane": "TB_PROPERTIES", "ID_Viewer": "TB_VIEW", "ID_Trace_Pane": "TB_TRACE",
    "ID_Customize": "TB_CUSTOMIZE", "ID_Personalize": "TB_CUSTOMIZE", "ID_Cust_Main": "TB_COLUMNS",
    "ID_Cust_Gen_Main": "TB_COLUMNS", "ID_Cust_Tabs": "TB_COLUMNS", "ID_Cust_Fields": "TB_COLUMNS",
    "ID_HideMainCol": "TB_REMOVE", "ID_Display_View_Type": "TB_WINDOWS", "ID_Chk_Revisions": "TB_CHECK",
    "ID_Backward": "TB_BACK", "ID_Forward": "TB_FORWARD", "ID_Rev_All": "TB_ALL", "ID_Rev_Effective": "TB_CALENDAR",
    "ID_Rev_Filter_DropDown": "TB_CALENDAR", "ID_mnuRevFilter": "TB_CALENDAR",
    "ID_Space_Params": "TB_PREFERENCES", "ID_Empty_Structure": "TB_CLEAR",
    "ID_Open_In_Collection": "TB_COLLECTION", "ID_Open_In_Structure": "TB_STRUCTURE", "ID_Open_In_MOW": "TB_MULTI_OBJECT",
    "ID_Display": "TB_PROPERTIES", "ID_Update": "TB_EDIT", "ID_Create": "TB_NEW", "ID_Create_Child": "TB_NEW_CHILD",
    "ID_Duplicate": "TB_NEW_TAB", "ID_Create_Multi": "TB_NEW_WINDOW", "ID_Copy_Structure": "TB_STRUCTURE",
    "ID_Create_Drp": "TB_NEW", "ID_mnuCreate": "TB_NEW",
    "ID_Select_Source": "TB_SOURCE", "ID_Toggle_Clipboard": "TB_CLIPBOARD",
    "ID_Delete_All_Revisions": "TB_TRASH", "ID_Associate_Keyword": "TB_KEYWORD",
    "ID_Associate_Selected_Keyword": "TB_KEYWORD", "ID_Prop_Update_Attributes": "TB_CLASSIFY",
    "ID_Integrity_Check": "TB_MONITOR", "ID_Calc_Balance": "TB_CALCULATOR", "ID_Quantitative_Calc": "TB_CALCULATOR",
    "ID_Update_Collection": "TB_ALL", "ID_TopDownLoad": "TB_BOTTOM", "ID_Add_Existing": "TB_ADD",
    "ID_Add_Source": "TB_SOURCE", "ID_Add_Source_As_Parent": "TB_LINK", "ID_Remove_From_Collection": "TB_REMOVE",
    "ID_Check_In": "TB_DOWN", "ID_Check_Out": "TB_UP", "ID_Check_Out_Major": "TB_TOP",
    "ID_Selective_checkOut": "TB_UP", "ID_Selective_checkOutMajor": "TB_TOP", "ID_Check_Out_Drp": "TB_UP",
    "ID_mnuCheckOut": "TB_UP", "ID_UndoCheck_In": "TB_UNDO", "ID_UndoCheck_Out": "TB_UNDO", "ID_mnuUndo": "TB_UNDO",
    "ID_Make_Obsolete": "TB_OBSOLETE", "ID_Restore_Obsolete": "TB_REDO", "ID_Make_Root": "TB_HOME",
    "ID_AuthorizeTo": "TB_USERS", "ID_Change_Project_Ownership": "TB_PROJECT",
    "ID_Unlink_from_Prt": "TB_CUT", "ID_Update_Lnk_To_Prt": "TB_LINK",
    "ID_Lnk_SelSrc_AsAttach": "TB_ATTACH", "ID_Lnk_Existing_Attach": "TB_ATTACH",
    "ID_Lnk_Customer": "TB_PARTNER", "ID_Lnk_Supplier": "TB_PARTNER", "ID_Lnk_Manufacturer": "TB_PARTNER",
    "ID_Lnk_SubContractor": "TB_PARTNER", "ID_Dispatch_BP": "TB_WORKFLOW",
    "ID_View_File_Jvue": "TB_VIEW", "ID_Redline_File": "TB_MARKUP", "ID_View_In_Integration": "TB_OPEN",
    "ID_Edit_In_Integration": "TB_EDIT", "ID_View_File_For_Item": "TB_VIEW", "ID_View_File_For_Doc": "TB_VIEW",
    "ID_EO_Initiate": "TB_START", "ID_Suspend_EO": "TB_PAUSE", "ID_Resume_EO": "TB_START",
    "ID_Complete_EO": "TB_FINISH", "ID_Change_EO_Eff_Date": "TB_CALENDAR", "ID_Edit_Workflow": "TB_WORKFLOW",
    "ID_Display_Errors": "TB_ERROR", "ID_Add_Action": "TB_ADD", "ID_Perform_Modification": "TB_START",
    "ID_Update_Modification": "TB_EDIT", "ID_Delete_Modification": "TB_DELETE",
    "ID_mnuEdit": "TB_COPY", "ID_mnuLink": "TB_LINK", "ID_mnuVersions": "TB_DOWN", "ID_mnuSend": "TB_SEND",
    "ID_mnuOrder": "TB_WORKFLOW", "ID_mnuCustomize": "TB_CUSTOMIZE", "ID_mnuFile": "TB_FILE", "ID_mnuTools": "TB_PREFERENCES",
    "ID_PopUpMain": "TB_PROPERTIES", "ID_PoPUpMainPanCol": "TB_COLUMNS", "ID_PopUpMainEmpty": "TB_COLLECTION",
    # The attached-items tabs, the provider tab and the attributes
    "ID_Attr_Update": "TB_EDIT", "ID_Attr_Refresh": "TB_REFRESH", "ID_Attr_Print": "TB_PRINT",
    "ID_Prop_Update_AVL": "TB_PARTNER", "ID_Prop_Save_Columns": "TB_SAVE", "ID_Prop_Remove_Column": "TB_REMOVE",
    "ID_Prop_Cust_Fields": "TB_COLUMNS", "ID_Prop_Columns_Drp": "TB_COLUMNS",
    "ID_Prop_Open_All_In_Collection": "TB_COLLECTION", "ID_Prop_UpdateItemLink": "TB_LINK",
    "ID_Prop_mnuCreateChild": "TB_NEW_CHILD", "ID_Prop_Link_Child": "TB_LINK",
    "ID_Prop_Display_File_Lock_Info": "TB_LOCK", "ID_Prop_Get_File": "TB_DOWN",
    "ID_Prop_View_File_In_Integration": "TB_OPEN", "ID_Prop_ViewWithRedlineFile": "TB_MARKUP",
    "ID_Prop_Redline_File": "TB_MARKUP", "ID_Prop_Edit_File_Complete": "TB_FINISH", "ID_Prop_Lock_File": "TB_LOCK",
    "ID_Prop_UnLock_File": "TB_UNDO", "ID_Prop_Display_Storage": "TB_STORAGE",
    "ID_Prop_Remove_Keyword": "TB_REMOVE", "ID_Prop_Select_Keyword": "TB_KEYWORD",
    "ID_Prop_Unlink_From_Project": "TB_PROJECT", "ID_Prop_Attach_Item_To_Steps": "TB_ATTACH",
    "ID_Prop_Attach_Item_To_All_Steps": "TB_ATTACH", "ID_Prop_Detach_Item_From_Steps": "TB_CUT",
    "ID_Prop_View_Item_Steps": "TB_WORKFLOW", "ID_Prop_Lock_Item_To_Business_Process": "TB_LOCK",
    "ID_Prop_Unlink_Attach_Object": "TB_CUT", "ID_Prop_Approve_Item": "TB_APPROVE", "ID_Prop_Reject_Item": "TB_CLOSE",
    "ID_Prop_Detach_From_Step": "TB_CUT", "ID_UnlinkObjectFromModification": "TB_CUT", "ID_DisplayReason": "TB_INFO",
    "ID_Prop_Open_Rev_From": "TB_BACK", "ID_Prop_Open_Rev_To": "TB_FORWARD", "ID_Prop_Open_EO": "TB_WORKFLOW",
    "ID_Prop_Display_Rev_From": "TB_BACK", "ID_Prop_Display_Rev_To": "TB_FORWARD",
    "ID_Prop_Rev_Filter_DropDown": "TB_CALENDAR", "ID_Prop_mnuRevFilter": "TB_CALENDAR",
    "ID_Prop_Rev_All": "TB_ALL", "ID_Prop_Rev_Effective": "TB_CALENDAR",
}

# Rules for the identifiers not listed: a regular expression on the identifier, the key.
RULES = [
    (r"HardCopy|Hard_Copy", "TB_DOCUMENT"), (r"Unlink", "TB_CUT"), (r"Delete", "TB_DELETE"), (r"Refresh", "TB_REFRESH"), (r"Print", "TB_PRINT"),
    (r"Find", "TB_FIND"), (r"Approve", "TB_APPROVE"), (r"Reject", "TB_CLOSE"), (r"(?i)_Lnk_|Link", "TB_LINK"),
    (r"Select_(Manufacturer|Supplier|Subcontractor|Customer)", "TB_PARTNER"), (r"Select", "TB_SOURCE"),
    (r"View_File|View", "TB_VIEW"), (r"Edit_File|Edit", "TB_EDIT"), (r"Display", "TB_PROPERTIES"),
    (r"Update", "TB_EDIT"), (r"Open_In_Collection", "TB_COLLECTION"), (r"Open_In_Structure", "TB_STRUCTURE"),
    (r"Copy", "TB_COPY"), (r"Paste", "TB_PASTE"), (r"Close", "TB_CLOSE"), (r"Save", "TB_SAVE"),
    (r"Send", "TB_SEND"), (r"Create|New", "TB_NEW"), (r"Providers|Suppliers|Subcontractors|Customers", "TB_PARTNER"),
    (r"PopUp_Projects", "TB_PROJECT"), (r"PopUp_File", "TB_FILE"), (r"PopUp_HardCopy", "TB_DOCUMENT"),
    (r"PopUp_Keywords", "TB_KEYWORD"), (r"PopUp_.*History", "TB_CALENDAR"), (r"PopUp_(WhereUsed|UsedBy)", "TB_UP"),
    (r"PopUp_Child", "TB_DOWN"), (r"PopUp_Folder", "TB_COLLECTION"), (r"PopUp_Reference|ProcessObjReference", "TB_LINK"),
    (r"PopUp_.*Attac|PopUp_.*Attached", "TB_ATTACH"), (r"PopUp_Item|PopUpItems", "TB_DOCUMENT"),
    (r"Grid_Header", "TB_COLUMNS"),
]

# Tools whose caption stands beside their picture on a tool bar: the pictures alone do not say
# which object or which of several similar commands they are.
SHOW_TEXT = {
    "ID_New_Drp", "ID_Query", "ID_TaskList", "ID_Connect", "ID_Disconnect",
    "ID_Create_Drp", "ID_Check_In", "ID_Check_Out_Drp", "ID_Open_In_Collection", "ID_Open_In_Structure",
    "ID_Select_Source", "ID_Rev_Filter_DropDown", "ID_Approve", "ID_Reject", "ID_Add_Action",
    "ID_Perform_Modification", "ID_AcceptTask", "ID_ReturnTask", "ID_MarkAsRead", "ID_MarkAsUnread",
    "ID_mnuEdit", "ID_mnuLink", "ID_mnuFile", "ID_mnuSend", "ID_mnuOrder", "ID_mnuTools", "ID_mnuCustomize",
    "ID_Prop_Providers_Drp", "ID_Prop_Suppliers_Drp", "ID_Prop_Subcontractors_Drp", "ID_Prop_Columns_Drp",
    "ID_Prop_Rev_Filter_DropDown",
}


def picture_of(tool_id):
    if tool_id in TOOLS:
        return TOOLS[tool_id]
    for pattern, key in RULES:
        if re.search(pattern, tool_id):
            return key
    raise SystemExit("cbars-pictures: no picture for the tool %s" % tool_id)


TOOL_RE = re.compile(r"<TOOL\b[^>]*?/>", re.S)
ATTR_RE = re.compile(r'\s+(PICTURE|SHOW_TEXT)="[^"]*"')


def menu_bar_menus(text):
    """The MENU tools a menu bar holds (they keep their caption alone)."""
    ids = set()
    for bar in re.finditer(r'<TOOLBAR\b[^>]*MENUBAR="1"[^>]*>(.*?)</TOOLBAR>', text, re.S):
        ids.update(re.findall(r'<ITEM ID="([^"]+)"', bar.group(1)))
    return ids


def tool_bar_items(text):
    ids = set()
    for bar in re.finditer(r'<TOOLBAR\b([^>]*)>(.*?)</TOOLBAR>', text, re.S):
        if 'MENUBAR="1"' not in bar.group(1):
            ids.update(re.findall(r'<ITEM ID="([^"]+)"', bar.group(2)))
    return ids


def update_file(path, used):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    menubar = menu_bar_menus(text)
    on_bars = tool_bar_items(text)

    def fix(match):
        tool = ATTR_RE.sub("", match.group(0))
        tool_id = re.search(r'\bID="([^"]+)"', tool).group(1)
        tool_type = (re.search(r'\bTYPE="([^"]+)"', tool) or [None, "BUTTON"])[1]
        if tool_type in ("COMBO", "SEPARATOR") or (tool_type == "MENU" and tool_id in menubar):
            return tool
        key = picture_of(tool_id)
        used.add(key)
        extra = " PICTURE=%s" % quoteattr(key)
        if tool_id in SHOW_TEXT and tool_id in on_bars:
            extra += ' SHOW_TEXT="1"'
        body = tool[:-2].rstrip()
        keys = re.search(r'\s+SHORTCUT="', body)
        if keys:  # the picture before the keys, as the files have them
            return body[:keys.start()] + extra + body[keys.start():] + "/>"
        return body + extra + "/>"

    new = TOOL_RE.sub(fix, text)
    if new != text:
        with open(path, "w", encoding="utf-8", newline="\n") as f:
            f.write(new)


BEGIN = "  <!-- The pictures of the command bars' tools (scripts/cbars-pictures.py) -->\n"
END = "  <!-- End of the tools' pictures -->\n"


def update_resources(used):
    with open(RESOURCES, encoding="utf-8") as f:
        text = f.read()
    block = BEGIN + "".join('  <PICTURE ID="%s" FILE="%s%s.png"/>\n' % (key, PICTURE_FOLDER, PICTURES[key].split("/")[1])
                            for key in sorted(used)) + END
    if BEGIN in text:
        start = text.index(BEGIN)
        end = text.index(END) + len(END)
        text = text[:start] + block + text[end:]
    else:
        close = text.rindex("</RESOURCES>")
        text = text[:close] + block + text[close:]
    with open(RESOURCES, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def main():
    used = set()
    for path in sorted(glob.glob(os.path.join(SETTINGS, "mnu*.xml"))):
        update_file(path, used)
    update_resources(used)


if __name__ == "__main__":
    main()

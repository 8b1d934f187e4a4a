// The Open dialog's template: the classic arrangement of file name, file list, directories,
// file types, drives and buttons, with the control ids the common dialogs have always used.
#pragma once

#include "win16/controls.h"
#include "win16/user.h"

namespace win16::open_dialog {

inline constexpr WORD kReadOnlyBox = 0x410;
inline constexpr WORD kDirectoryText = 0x440;
inline constexpr WORD kTypeLabel = 0x441;
inline constexpr WORD kFileNameLabel = 0x442;
inline constexpr WORD kDrivesLabel = 0x443;
inline constexpr WORD kDirectoriesLabel = 0x444;
inline constexpr WORD kFileList = 0x460;
inline constexpr WORD kDirectoryList = 0x461;
inline constexpr WORD kTypeBox = 0x470;
inline constexpr WORD kDriveBox = 0x471;
inline constexpr WORD kFileNameEdit = 0x480;

inline constexpr DWORD kListStyle = LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP;
inline constexpr DWORD kDropListStyle = CBS_DROPDOWNLIST | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP;

inline constexpr DialogItemTemplate kItems[] = {
    LText("File &Name:", kFileNameLabel, 6, 6, 76, 9),
    DialogControl("EDIT", "", kFileNameEdit, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 6, 16, 90, 12),
    DialogControl("LISTBOX", "", kFileList, kListStyle | LBS_SORT, 6, 32, 90, 68),
    LText("&Directories:", kDirectoriesLabel, 110, 6, 92, 9),
    LText("", kDirectoryText, 110, 18, 92, 9, SS_NOPREFIX),
    DialogControl("LISTBOX", "", kDirectoryList, kListStyle, 110, 32, 92, 68),
    LText("List Files of &Type:", kTypeLabel, 6, 104, 90, 9),
    // A combo box's height is the room its list drops into: six or so rows, as for the drives.
    DialogControl("COMBOBOX", "", kTypeBox, kDropListStyle, 6, 114, 90, 68),
    LText("Dri&ves:", kDrivesLabel, 110, 104, 92, 9),
    DialogControl("COMBOBOX", "", kDriveBox, kDropListStyle, 110, 114, 92, 68),
    DefPushButton("OK", IDOK, 208, 6, 50, 14, WS_GROUP),
    PushButton("Cancel", IDCANCEL, 208, 24, 50, 14, WS_GROUP),
    AutoCheckBox("&Read Only", kReadOnlyBox, 208, 68, 50, 12, WS_GROUP),
};

inline constexpr DialogTemplate kTemplate = MakeDialogTemplate(
    "Open", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 36, 24, 264, 134, "MS Sans Serif", 8, kItems);

}  // namespace win16::open_dialog

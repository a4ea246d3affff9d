// Ids of the VEVuzad module's resources, shared by the resource script (VEVuzad.rc) and the
// C++ code. Numbers of different resource kinds may coincide (menu 108, string 108 and
// registration script 108 are three resources).
#ifndef VEVUZAD_RESOURCE_H
#define VEVUZAD_RESOURCE_H

// ---------------------------------------------------------------------------------------------
// Image strips and pictures
//
// All strips are 16-colour images with the mask colour RGB(0,128,128), except the two static
// folder images 202 and 204, whose mask colour is white.

#define IDB_NODE_IMAGES_16 101    // the shared image strip, sixteen 16x16 images
#define IDB_NODE_IMAGES_32 102    // the same sixteen images at 32x32
#define IDB_MEMBER_IMAGES 201     // five 16x16 images: user, group, computer, delegated user, group
#define IDB_STATIC_FOLDER_16 202  // the snap-in's folder image in the console's snap-in lists
#define IDI_SNAPIN 203
#define IDB_STATIC_FOLDER_32 204

// Indexes into the shared strip (101 small, 102 large).
#define IMAGE_ROOT 0
#define IMAGE_OU_OPEN 1
#define IMAGE_OU 2
#define IMAGE_GPO 3               // a GPO itself, not a link to it
#define IMAGE_CONTAINER 4         // a directory container that is not an OU
#define IMAGE_INFORMATION 5       // a row that only informs (no results, ...)
#define IMAGE_SEARCH 6
#define IMAGE_GPO_LINK 7
#define IMAGE_FILTERS 8
#define IMAGE_SETTINGS 9
#define IMAGE_USER 10             // accounts: IMAGE_USER + a filter entry's state (0 to 4)
#define IMAGE_GROUP 11
#define IMAGE_COMPUTER 12
#define IMAGE_DELEGATED_USER 13
#define IMAGE_DELEGATED_GROUP 14
#define IMAGE_DOMAIN 15

// Indexes into the member strip 201 (a member's state is its index).
#define MEMBER_IMAGE_USER 0
#define MEMBER_IMAGE_GROUP 1
#define MEMBER_IMAGE_COMPUTER 2
#define MEMBER_IMAGE_DELEGATED_USER 3
#define MEMBER_IMAGE_DELEGATED_GROUP 4

// The animation the Search GPO dialog plays while it searches (an AVI resource).
#define IDR_SEARCH_ANIMATION 211

// Taskpad images: HTML resources named by their path, as the taskpad addresses them.
#define IDR_TASK_SEARCH_IMAGE "IMG\\SEARCH.GIF"
#define IDR_TASK_BACKUP_IMAGE "IMG\\BACKUP.GIF"
#define IDR_TASK_RESTORE_IMAGE "IMG\\RESTORE.GIF"
#define IDR_TASK_NEWS_IMAGE "IMG\\NEWS.GIF"
#define IDR_TASK_PRODUCT_IMAGE "IMG\\PRODUCT.GIF"
#define IDR_TASK_FEATURES_IMAGE "IMG\\FEATURES.GIF"
#define IDR_TASK_OVERVIEW_IMAGE "IMG\\OVERVIEW.GIF"
#define IDR_TASK_SUPPORT_IMAGE "IMG\\SUPPORT.GIF"

// ---------------------------------------------------------------------------------------------
// Registration

#define IDR_VEVUZAD 108          // registration script of the snap-in class
#define IDR_NBPOLICYMANAGER 121  // registration script of the policy manager class
#define IDR_TYPELIB 1            // the module's type library

// ---------------------------------------------------------------------------------------------
// Context menus: four popups each, "TOP", "NEW", "TASK" and "VIEW"

#define IDR_MENU_USER 103      // filter entries: separators only
#define IDR_MENU_DOMAIN 104
#define IDR_MENU_FILTERS 105
#define IDR_MENU_SETTINGS 106
#define IDR_MENU_ROOT 107
#define IDR_MENU_OU 108
#define IDR_MENU_GPO_LINK 109

// Commands. The string with a command's number is its status-bar text.
#define ID_NEW_GROUP_POLICY 32768
#define ID_ADJUST_FILTERS 32770
#define ID_LAUNCH_GP_SNAPIN 32771
#define ID_LINK_GROUP_POLICY 32772
#define ID_PRINT_REPORT 32773
#define ID_BACKUP_GROUP_POLICY 32774
#define ID_RESTORE_GROUP_POLICY 32775
#define ID_DELEGATE_ADM_FILES 32776
#define ID_SEARCH_GROUP_POLICY 32777
#define ID_MERGE 32780
#define ID_IMPORT 32781
#define ID_DELETE 32782
#define ID_CONNECT_TO_DOMAIN 32783
#define ID_SAVE_REPORT_HTML 32788
#define ID_SAVE_REPORT_ACCESS 32789

// ---------------------------------------------------------------------------------------------
// Strings

#define IDS_DESCRIPTION 105      // the snap-in's description (About object, About class)
#define IDS_PROVIDER 106
#define IDS_VERSION 107
#define IDS_BACKUP_TITLE 108     // backup dialog: window title in backup mode
#define IDS_RESTORE_TITLE 109    // ... in restore mode
#define IDS_BACKUP_OPTIONS 110   // options group box in backup mode
#define IDS_RESTORE_OPTIONS 111  // ... in restore mode
#define IDS_BACKUP_TIME 112      // time label in restore mode
#define IDS_CREATE_TIME 113      // time label in backup mode

// ---------------------------------------------------------------------------------------------
// Dialogs and their controls. The buttons OK (1) and Cancel (2) are IDOK and IDCANCEL in the
// script (plat::ui::kIdOk and kIdCancel in C++).

#define IDC_REMOVE 3             // "&Remove" of the Delegate ADM Files and BackUp GPO dialogs

#define IDD_CHOOSE_DOMAIN 104    // page "Choose Domain"
#define IDC_DOMAIN_NAME 219
#define IDC_BROWSE_DOMAIN 266
#define IDC_ANY_DOMAIN_CONTROLLER 278

#define IDD_OBJECT_PAGE 105      // page "Object"
#define IDC_OBJECT_NAME 201
#define IDC_OBJECT_PATH 202
#define IDC_OBJECT_MEMBERS 203

#define IDD_GPO_LINKS_PAGE 1003  // page "Group Policy"
#define IDC_GPO_LINKS 270
#define IDC_NO_OVERRIDE 272
#define IDC_LINK_DISABLED 273
#define IDC_LINK_UP 274
#define IDC_LINK_DOWN 275
#define IDC_BLOCK_INHERITANCE 276

#define IDD_NEW_POLICY 1000      // "New Group Policy"
#define IDC_POLICY_NAME 206

#define IDD_ADD_POLICY 113       // link an existing GPO
#define IDC_POLICY_LIST 212
#define IDC_POLICY_LIST_LABEL 213

#define IDD_GPO_DELETE 211       // "Delete"
#define IDC_DELETE_QUESTION 270
#define IDC_REMOVE_LINK 271
#define IDC_DELETE_GPO 272

#define IDD_ADJUST_FILTERS 1001  // "Adjust Filters"
#define IDC_CURRENT_FILTERS 207
#define IDC_ADD_FILTER 208
#define IDC_REMOVE_FILTER 209
#define IDC_DELEGATE 210
#define IDC_OU_MEMBERS 211

#define IDD_DELEGATE_ADM 209     // "Delegate ADM Files"; "&Add" is IDOK, "&Done" IDCANCEL
#define IDC_ADM_FILES 241
#define IDC_ADM_DELEGATES 243

#define IDD_ADD_CRITERIA 119     // "Add Search Criteria"
#define IDC_SEARCH_FOR 250
#define IDC_CONDITION 251
#define IDC_VALUE 252
#define IDC_SECTION_LABEL 263
#define IDC_CONDITION_LABEL 270
#define IDC_LOGIC 271
#define IDC_REG_NAME 272
#define IDC_REG_KEY 273
#define IDC_REG_KEY_LABEL 274
#define IDC_REG_NAME_LABEL 275
#define IDC_SECTION 276

#define IDD_SEARCH_GPO 118       // "Search GPO"; "&Search Now" is IDOK, "Close" IDCANCEL
#define IDC_CLEAR_ALL 243
#define IDC_PROPERTY 244
#define IDC_CRITERIA_LIST 247
#define IDC_ADD_CRITERIA 248
#define IDC_REMOVE_CRITERIA 249
#define IDC_SEARCH_RESULTS 255
#define IDC_MODIFY_CRITERIA 267
#define IDC_LAUNCH_GP_SNAPIN 268
#define IDC_SEARCH_ANIMATION 279

#define IDD_GPO_BACKUP 206       // "BackUp GPO"; "&Done" is IDCANCEL
#define IDC_GPO_LIST_LABEL 214
#define IDC_GPO_LIST 215
#define IDC_GPO_PROPERTIES 216
#define IDC_ENTRY_GUID 217
#define IDC_ENTRY_REVISIONS 218
#define IDC_ENTRY_DOMAIN 219
#define IDC_ENTRY_TIME 220
#define IDC_ENTRY_COMMENTS 221
#define IDC_GUID_LABEL 222
#define IDC_OPTION_SETTINGS 223
#define IDC_REVISIONS_LABEL 224
#define IDC_DOMAIN_LABEL 225
#define IDC_TIME_LABEL 226
#define IDC_COMMENTS_LABEL 227
#define IDC_OPTIONS_GROUP 228
#define IDC_OPTION_LINKS 229
#define IDC_OPTION_SECURITIES 230
#define IDC_BACKUP_DIRECTORY 231
#define IDC_BACKUP_DIRECTORY_LABEL 232
#define IDC_BROWSE_BACKUP_DIRECTORY 233
#define IDC_SINGLE_TARGET 234
#define IDC_MULTIPLE_TARGET 235
#define IDC_BACKUP_ACTION 239

#define IDD_CHOOSE_DOMAINS 116   // "Choose Domains"
#define IDC_DOMAIN_LIST 238

#endif  // VEVUZAD_RESOURCE_H

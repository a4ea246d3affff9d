// Ids shared by the sample script and the tests that read it back.
#ifndef NIMBA_SAMPLE_IDS_H
#define NIMBA_SAMPLE_IDS_H

#define IDS_DESCRIPTION 105
#define IDS_COMPANY 106
#define IDS_VERSION 107
#define IDS_ESCAPES 108
#define IDS_UNICODE 109
#define IDS_EMPTY 110
#define IDS_SHIFTED (IDS_BASE + 2)
#define IDS_BASE 200

#define IDM_POLICY 109
#define ID_IMPORT 32781
#define ID_PRINT 32773
#define ID_CHECKED 32790

#define IDD_DELETE 211
#define IDD_SEARCH 118
#define IDD_PLAIN 1000
#define IDC_LABEL 270
#define IDC_REMOVE_LINK 271
#define IDC_DELETE_GPO 272
#define IDC_NAME 206
#define IDC_LIST 212
#define IDC_COMBO 250
#define IDC_RESULTS 255
#define IDC_ANIMATE 279

#define IDB_STRIP 101
#define IDB_PNG 102
#define IDI_SNAPIN 203
#define IDR_ANIMATION 211
#define IDR_CUSTOM 300
#define IDR_REGISTRY 121

#if 0
#define IDS_DESCRIPTION 999
#elif defined(IDS_COMPANY) && IDS_COMPANY == 106
#define SAMPLE_ELIF_TAKEN 1
#else
#error the #elif above should have been taken
#endif

#ifndef RC_INVOKED
// C++ only: the compiler skips this without reading it.
inline constexpr char kSampleQuote = '"';
#endif

#endif  // NIMBA_SAMPLE_IDS_H

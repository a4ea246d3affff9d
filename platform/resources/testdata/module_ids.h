/*
 * Resource ids for the module name string (1) and its dialog (100).
 */
#pragma once
#define IDS_MODULE_NAME 1
#define IDD_MODULE 100

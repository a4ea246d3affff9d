#pragma once
// The module's fixed GUIDs. The registration scripts (VEVuzad.rgs, NBPolicyManager.rgs) and
// the type library description (VEVuzad.idl) write the same values; the resource tests check
// that they agree.
#include "platform/base/guid.h"

// Creatable classes.
inline constexpr plat::Guid CLSID_VEVuzad = plat::MakeGuid("{AD80151D-5B3E-44A3-9D67-5D1D9C8CA3A2}");
inline constexpr plat::Guid CLSID_VEVuzadAbout =
    plat::MakeGuid("{9D88B8B8-DEBB-4D0F-90B8-7884383B72C3}");
inline constexpr plat::Guid CLSID_NBPolicyManager =
    plat::MakeGuid("{D34F13AD-6AA3-41EC-A2FB-530E189E9CEA}");

// The type library and its interface.
inline constexpr plat::Guid LIBID_ADMINISTRATORLib =
    plat::MakeGuid("{E96A4BBF-673B-4B7F-B109-86DB5FCFFD56}");
inline constexpr plat::Guid IID_INBPolicyManager =
    plat::MakeGuid("{1F3E1330-CBE2-446D-BE8A-E0D0AC0DA42D}");

// The private interface of the Settings node's data objects.
inline constexpr plat::Guid IID_INBSettingsData =
    plat::MakeGuid("{E9DD36E9-0A01-426C-AA3D-85D9E0BF3CDA}");

// Node types, one per node class. The root and Settings node types are registered as
// extensible; the Settings node type stays registered when the module is unregistered.
inline constexpr plat::Guid NODETYPE_VEVuzadNode =
    plat::MakeGuid("{B1F87022-885F-48D3-8EBC-78A9F76C8139}");
inline constexpr plat::Guid NODETYPE_DomainNode =
    plat::MakeGuid("{B595DA42-A96B-4AEE-878C-CFA847F838E9}");
inline constexpr plat::Guid NODETYPE_OUNode = plat::MakeGuid("{795200B5-326B-4D17-A7CC-F7CE17B31B56}");
inline constexpr plat::Guid NODETYPE_PolicyNode =
    plat::MakeGuid("{CD4E2354-1E67-41BF-A016-C04E0A1981AB}");
inline constexpr plat::Guid NODETYPE_MembersNode =
    plat::MakeGuid("{20D2F4D0-C05B-4AA5-868D-DAE1F40C182A}");
inline constexpr plat::Guid NODETYPE_UserNode =
    plat::MakeGuid("{69ACB119-7338-49D1-9A34-69B406DA90E1}");
inline constexpr plat::Guid NODETYPE_SettingsNode =
    plat::MakeGuid("{A2513D62-FA42-42B1-9982-E8EE7D8E04B7}");

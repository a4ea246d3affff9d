#pragma once
// Security of files and folders by platform path (path.h): owner, group and DACL, read and
// written part by part with the security_info bits, as the platform's named-security calls do
// for file objects. Every function returns a Win32 error (0 on success) and also leaves it as
// the thread's last error.
//
// The model:
//  - A file or folder may hold a descriptor of its own (file_security_attribute.h): an owner, a
//    group, its explicit ACEs, and whether its DACL is protected. A part it does not hold is
//    taken from its folder: owner and group as the folder's, the DACL as nothing explicit.
//  - The DACL in force is the file's explicit ACEs followed by what its folder's DACL in force
//    passes down (object-inherit to files, container-inherit to folders, inherit-only and
//    no-propagate as the platform has them; platform/security/inheritance.h), up to the root of
//    the scope (file_security_root.h). A protected DACL is taken as stored: nothing is
//    inherited through it. A file that neither holds nor inherits an ACE has an empty DACL.
//  - The inherited part is computed when a descriptor is read, never stored. Writing a folder's
//    DACL therefore reaches every file and folder below it at once: those without a descriptor
//    of their own inherit the new ACEs, those with one keep their explicit ACEs and have their
//    inherited part recomputed (the platform's propagation), and protected ones stay as they are.
//  - Writing an unprotected DACL keeps the given ACEs that are not marked inherited, in the
//    given order; the marked ones are dropped, since they come from the folder. Writing a
//    protected DACL keeps every given ACE, the explicit ones first, so that protecting a DACL
//    read back from a file keeps what the file inherited until then; unprotecting it later drops
//    those copies again and inherits afresh.
//  - A NULL DACL (or, when writing, a descriptor without one) lets everyone in; unprotected, it
//    counts as no explicit ACEs and whatever the folder passes down is still inherited.
//  - New files and folders (file_ops.h) store nothing and inherit. CopyFile (and MoveFile across
//    file systems) makes a new file, which inherits at its new place as a copy does on the
//    platform; CopyFileSecurity carries the source's own descriptor over when a caller wants it.
//    A rename keeps the file's own descriptor, and it then inherits from its new folder.
//  - Audit lists (security_info::kSacl) are not kept for files: ERROR_NOT_SUPPORTED.
#include <cstdint>
#include <string_view>

#include "platform/security/access_check.h"
#include "platform/security/security_descriptor.h"

namespace plat::files {

// The descriptor in force on a file or folder, with the parts named by `info`. The DACL is
// marked auto-inherited unless it is protected, and its inherited ACEs carry the inherited flag.
// A descriptor of its own, or of a folder above it, that cannot be decoded gives
// ERROR_INVALID_SECURITY_DESCR (or the SID / ACL error at fault): nothing is read past it. On a
// file system without extended attributes every file simply inherits.
std::uint32_t GetFileSecurity(std::string_view path, std::uint32_t info, sec::SecurityDescriptor* sd);

// Stores the parts named by `info` (at least one of owner, group, DACL) as the file's own,
// keeping its other parts. A named owner or group missing from sd gives
// ERROR_INVALID_PARAMETER. ERROR_NOT_SUPPORTED where the file system keeps no extended
// attributes. A file whose own descriptor is damaged can only be given all three parts at once
// (which replaces it); a partial write gives the decode error and changes nothing.
std::uint32_t SetFileSecurity(std::string_view path, std::uint32_t info, const sec::SecurityDescriptor& sd);

// Creates a folder (file_ops.h CreateFolder) with the parts `creator` holds as its own
// (a creator without a DACL leaves the DACL to inheritance). When they cannot be stored the
// folder is removed again and the error returned.
std::uint32_t CreateFolderWithSecurity(std::string_view path, const sec::SecurityDescriptor& creator);

// Gives `to` the descriptor `from` holds itself, or none when `from` holds none, so that `to`
// then inherits at its own place as `from` does at its.
std::uint32_t CopyFileSecurity(std::string_view from, std::string_view to);

// Whether a caller with this token gets `desired` (generic rights mapped as for files) on a
// file or folder, by the descriptor in force on it. ERROR_SUCCESS when granted,
// ERROR_ACCESS_DENIED when not; granted receives what was granted either way (0 on other errors).
std::uint32_t CheckFileAccess(std::string_view path, const sec::AccessToken& token,
                              sec::AccessMask desired, sec::AccessMask* granted = nullptr);

}  // namespace plat::files

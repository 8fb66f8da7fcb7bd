// The DOS view of the host, all of it: drives and current directories,
// the resolver from typed and DOS paths to host paths, DOS names, find
// first/next, files, the environment and program start. Text here is
// CP437 bytes; names are DOS names (upper case, 8.3). Failures are
// returned as DOS error numbers (ErrorNumber::None is success): the
// console layer above turns them into failures with the caller's place.
#pragma once

#include "dos/alias_table.h"
#include "dos/directory_cache.h"
#include "dos/drives.h"
#include "dos/errors.h"
#include "dos/file_handles.h"
#include "dos/find.h"
#include "dos/handed_aliases.h"
#include "dos/home_directory.h"
#include "dos/host_files.h"
#include "dos/host_paths.h"
#include "dos/host_text.h"
#include "dos/listing.h"
#include "dos/name_lookup.h"
#include "dos/names.h"
#include "dos/program.h"
#include "dos/resolver.h"
#include "dos/standard_streams.h"
#include "dos/wildcard.h"

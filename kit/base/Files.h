#pragma once

// The app's folders, whole-file reads and atomic writes, and the per-path lock of record files.
#include "kit/base/AppFolders.h"
#include "kit/base/FileStore.h"
#include "kit/base/PathLock.h"

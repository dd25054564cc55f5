#pragma once

// The kit's crypto: MD5 digests, Base64, the DES-CBC reply cipher and random UUIDs.
#include "kit/base/Base64.h"
#include "kit/base/DesCbc.h"
#include "kit/base/Md5.h"
#include "kit/base/Uuid.h"

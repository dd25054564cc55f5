#pragma once

// The network status the application delegate keeps in the shared state and sends to the pages.
// Any other value may arrive through updateNet: and is taken as it is.
enum KSBNetworkStatus : int {
    KSBNetworkStatusUnknown = 0, // no report yet: pages change nothing while it holds
    KSBNetworkStatusNone = 1,
    KSBNetworkStatusCellular = 2,
    KSBNetworkStatusWiFi = 3,
};

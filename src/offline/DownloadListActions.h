#pragma once

#include "kit/base/Value.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class OffLineTableViewCell;
class PlayViewController;

// What the two offline pages (all series, one series) do alike to the download list, its transfers
// and its episode rows. Main thread only.
namespace DownloadListActions {

// "locationMovie.plist" in the caches folder.
std::filesystem::path recordFilePath();

// Cancels every transfer of the episode without reports; how many there were.
int cancelTransfersOf(std::string_view idText);

// Cancels every transfer without reports (the worker writes nothing more for them) and answers,
// in queue order, the ids of those whose record was marked queued, to be queued again afterwards.
std::vector<std::string> stopQueueRemembering();

// Under the record file's lock, on a fresh read: removes the records `picked` chooses, keeping every
// other (one a background intake added meanwhile included), writes the file, then deletes the
// finished and partial files of the removed episodes. Nothing picked writes nothing.
void removeRecords(const std::function<bool(const kit::Value& record)>& picked);

// Of `records`, those whose id is among `ids`, in the order of `ids`: the downloads stopped by a
// delete that are queued again.
std::vector<kit::Value> survivorsToRequeue(std::vector<std::string> ids, const kit::Array& records);

// Sets the record's "IsDownLoad" in the file.
void markQueued(const kit::Value& record, bool queued);

// The play page for a record's episode: offline from its finished file when that is there, else
// online at the record's episode. withVideoType: the record's category goes to the online page.
std::shared_ptr<PlayViewController> playPage(const kit::Value& record, bool withVideoType);

// A row's live state while its transfer runs and ends.
void showProgress(OffLineTableViewCell& cell, double progress, double currentBytes, double totalBytes);
void showFinished(OffLineTableViewCell& cell, bool failFlag);
// reachable: the failure came with the network there (a failed transfer), else it paused.
void showFailed(OffLineTableViewCell& cell, bool reachable);
void showWaiting(OffLineTableViewCell& cell);
void showPaused(OffLineTableViewCell& cell);

} // namespace DownloadListActions

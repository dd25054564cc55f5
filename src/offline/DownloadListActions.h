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

// A delete on the list pages: nothing when `texts` is empty. Otherwise every transfer is cancelled
// without reports (the worker writes nothing more for them), remembering in queue order those whose
// record was queued; one that had already ended reports its own end, which for a deleted episode
// removes its files. Then the records whose `field` reads as one of `texts` are removed from the
// records as they stand, every other (one a background intake added meanwhile included) kept, and
// the file is written off the main thread; the removed episodes' finished and partial files, as the
// cancelled transfers left them, are deleted off the main thread too, before any download queued
// later opens its files (a new download of the same episode keeps its own). Last, the remembered
// downloads that are not among the deleted go to `requeue` in their former order, as the changed
// records hold them (so their keys are its keys).
void deleteRecords(std::string_view field, const std::vector<std::string>& texts,
    const std::function<void(const kit::Value& record)>& requeue);

// Which row labels the state button queues again: "暂停" alone, or "暂停" and "失败".
enum class Requeues { Paused, PausedAndFailed };

// An episode row's state button, by the row's label: an episode it queues again goes to `requeue`
// and shows "等待中"; a "下载中" or "等待中" one has its transfers cancelled without reports and
// shows "暂停". The record's "IsDownLoad" follows. A transfer that had already ended when cancelled
// is left to its own report: a finished episode stays finished.
void stopOrContinue(const kit::Value& record, OffLineTableViewCell& cell, Requeues requeues,
    const std::function<void(const kit::Value& record)>& requeue);

// The play page for a record's episode: offline from its finished file when that is there, else
// online at the record's episode. withVideoType: the record's category goes to the online page.
std::shared_ptr<PlayViewController> playPage(const kit::Value& record, bool withVideoType);

// A row's live state while its transfer runs and ends.
void showProgress(OffLineTableViewCell& cell, double progress, double currentBytes, double totalBytes);
void showFinished(OffLineTableViewCell& cell, bool failFlag);
// reachable: the failure came with the network there (a failed transfer), else it paused.
void showFailed(OffLineTableViewCell& cell, bool reachable);

} // namespace DownloadListActions

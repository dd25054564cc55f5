#pragma once

#include "kit/base/Value.h"
#include "kit/services/PushService.h"

#include <cstdint>
#include <optional>
#include <vector>

// Keeps in-app messages in "Message.plist" as unread records, the newest last. A message from the
// push spool also carries its file's identity, so a file read twice is kept once, and a sequence
// number that says whether "NewsPage" counts it yet (AppDefaults::newsPageCountedThrough): the
// spool's store answers every kept spool message not yet counted and still unread, so what a run
// kept but quit before counting is counted by the next run's first look, and a message read is
// never counted again.
class MessageIntake {
public:
    MessageIntake() = delete;

    // What a message keeps: the server's message dictionary ("content"."data"), unread; only the
    // unread mark for a message without one.
    static kit::Value record(const kit::Value& userInfo);

    // A message delivered to the app: appended (a list that cannot be read is moved aside and the
    // file starts again). Answers its record.
    static kit::Value keepDelivered(const kit::Value& userInfo);

    // The push spool's message store (off the main thread): keeps the messages whose identity the
    // file does not hold yet, in one write, numbered on from the last spool message kept or counted.
    // Answers every kept spool message beyond the counted one that is still unread, in file order,
    // once the file holds every message given; nothing while it does not (a write that failed, kept
    // in memory to be tried again), so that the spool keeps their files.
    static std::optional<std::vector<kit::PushService::StoredMessage>> keepSpooled(
        const std::vector<kit::PushService::SpooledMessage>& messages);

    // The highest sequence number among the records; nothing when none came from the spool.
    static std::optional<std::int64_t> lastSequence(const kit::Array& records);
};

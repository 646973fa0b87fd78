#pragma once

#include "InstrumentConnection.h"

#include "Database/SoundDatabase.pb.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace CorvaneServerTest
{
/** What the clients of the bank walk were told is stored: each sound a write was answered OK for
    (by its UUID, which the writer chose), with its name as read back after that answer, and the
    sample bank of the last legacy session that saved it. A write or session still unanswered when
    the program stopped may or may not have landed: its sound's name, or the bank, is then not
    known. After a start `check` finds all that was confirmed. */
class BankWalkLedger
{
public:
    /** A write of the sound is asked. */
    void asked (const std::string& uuid, ZubiProtocolMessage::SoundDatabase::DataType type);
    /** Its write was answered OK; `name` as a read after the answer found it, if one did. */
    void confirmed (const std::string& uuid, std::optional<std::string> name);

    /** A legacy session begins that replaces the bank. */
    void bankAsked();
    /** The session's SAVE was answered: the bank is stored under this name. */
    void bankSaved (const std::string& name);

    /** Reads back what was confirmed; every sound and the bank missing or changed is a test
        failure. Answers how many confirmed sounds there are. */
    int check (InstrumentConnection& reader) const;

private:
    struct Sound
    {
        ZubiProtocolMessage::SoundDatabase::DataType type {};
        bool confirmed = false;
        std::optional<std::string> name;
    };
    mutable std::mutex mutex;
    std::map<std::string, Sound> sounds;
    bool bankKnown = false;
    std::string bankName;
};
} // namespace CorvaneServerTest

#pragma once

// A backup and restore page with two product categories (performances and programs) and a
// delegate that counts its calls, for the page's tests.

#include "common/Backup/BackupRestoreComponent.h"

#include "Database/SoundDatabaseRecord.pb.h"

#include <memory>

namespace CorvaneEditorTest
{
class RecordingDelegate : public Corvane::Common::BackupRestoreComponent::Delegate
{
public:
    void backupRestoreOpened() override { ++opened; }
    void backupRestoreClosed() override { ++closed; }
    int opened = 0, closed = 0;
};

/** The page with two product categories. */
class TwoCategoryPage : public Corvane::Common::BackupRestoreComponent
{
public:
    TwoCategoryPage (Corvane::Common::ApplicationContext& context, Corvane::Common::SetListWindowManager& windows,
                     Delegate& delegate, std::unique_ptr<Corvane::Common::BackupDevice> device)
        : BackupRestoreComponent (context, windows, delegate, 2, std::move (device))
    {
    }

    juce::String getCategoryName (int index) const override
    {
        return index == 0 ? "Performances" : index == 1 ? "Programs" : "";
    }

    bool getCategoryTypes (int index, juce::Array<int>& types) const override
    {
        if (index < 0 || index > 1)
            return false;
        types.add (index == 0 ? ZubiProtocolMessage::SoundDatabase::DATA_TYPE_PERFORMANCE : ZubiProtocolMessage::SoundDatabase::DATA_TYPE_PROGRAM);
        return true;
    }
};
} // namespace CorvaneEditorTest

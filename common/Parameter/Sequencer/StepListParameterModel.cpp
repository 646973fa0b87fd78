/*
 * Creates and owns the connections for all steps of a lane, one inner vector per step parameter.
 * The base constructor adds the probability column, and subclasses append theirs through
 * addStepColumns, so the order of those calls decides the column numbers that getStepConnection
 * takes. Changes to the instrument's steps only request a later update.
 */
#include "common/Parameter/Sequencer/StepListParameterModel.h"

#include "common/Parameter/ModulatableParameterConnection.h"
#include "common/Parameter/Sequencer/StepNames.h"

namespace Corvane::Common::SequencerModels
{
namespace
{
std::unique_ptr<ParameterConnection> makeStepConnection (const StepListParameterModel::StepColumn& column)
{
    std::unique_ptr<ParameterConnection> connection;

    // A column's own factory wins over its kind, which is then not looked at.
    if (column.make != nullptr)
        connection = column.make();
    else if (column.kind == ConnectionKind::modulatable)
        connection = std::make_unique<ModulatableParameterConnection>();
    else
        connection = std::make_unique<ParameterConnection> (false, true);

    // With neither type set, the connection keeps the default it was constructed with.
    if (column.defaultValue.type == ConnectionDefault::Type::integer)
        connection->setDefaultValue (Value::makeInt ((std::int32_t) column.defaultValue.value));
    else if (column.defaultValue.type == ConnectionDefault::Type::real)
        connection->setDefaultValue (Value::makeFloat (column.defaultValue.value));

    if (column.itemText != nullptr)
        connection->setItemTextFunction (column.itemText);

    return connection;
}

constexpr StepListParameterModel::StepColumn probabilityColumn { .pathSuffix = "|Probability", .nameSuffix = " Probability" };
} // namespace

StepListParameterModel::StepListParameterModel (ParameterModelSection* parentSection, const juce::String& sectionName)
    : ParameterModelSection (parentSection, sectionName)
{
    // Runs before any subclass constructor body, which fixes the probability as column 0.
    addStepColumns ({ &probabilityColumn, 1 });
}

StepListParameterModel::~StepListParameterModel()
{
    // A vector does not promise the order in which it destroys its elements, so they are popped
    // one by one.
    while (! columns.empty())
    {
        auto& column = columns.back();

        while (! column.empty())
            column.pop_back();

        columns.pop_back();
    }
}

void StepListParameterModel::addStepColumns (std::span<const StepColumn> newColumns)
{
    // Index of the first new column; it is 1 when a subclass first appends to the probability.
    const auto first = columns.size();

    for (const auto& column : newColumns)
    {
        // Growing the outer vector may move the inner ones, but the connections stay at their heap
        // addresses, so entries filed earlier remain valid.
        columns.emplace_back();
        columns.back().reserve (maxSteps);

        for (int step = 0; step < maxSteps; ++step)
            columns.back().push_back (makeStepConnection (column));
    }

    connections.ensureStorageAllocated (connections.size() + maxSteps * (int) newColumns.size());

    // Steps form the outer loop, so a pitch list files "A1 Transpose" at "0|Transpose", then "A1
    // Tune", then "A2 Transpose".
    for (int step = 0; step < maxSteps; ++step)
        for (size_t i = 0; i < newColumns.size(); ++i)
            addConnection (makeConnectionEntry (this, columns[first + i][(size_t) step].get(), stepName (step) + newColumns[i].nameSuffix,
                                                juce::String (step) + newColumns[i].pathSuffix));
}

ParameterConnection& StepListParameterModel::getStepConnection (int column, int step) const
{
    // Callers must keep both indices in range, as neither is checked here.
    return *columns[(size_t) column][(size_t) step];
}

void StepListParameterModel::objectChildAdded (Object*, std::int32_t, std::int32_t)
{
    triggerAsyncUpdate();
}

void StepListParameterModel::objectChildRemoved (Object*, std::int32_t, std::int32_t)
{
    triggerAsyncUpdate();
}
} // namespace Corvane::Common::SequencerModels

#pragma once

#include "common/Parameter/ParameterConnection.h"

namespace Corvane::Common
{
/** The listener half of every control bound to a parameter connection: it holds the connection
    (not owned) until the connection goes away. */
class ParameterWidget : public ParameterConnection::Listener
{
public:
    /** Listens to connection (may be null). */
    explicit ParameterWidget (ParameterConnection* connection);
    /** Stops listening when the connection is still there. */
    ~ParameterWidget() override;

    /** Forgets the connection. */
    void connectionGoingAway (ParameterConnection&) override;

    /** Listens to another connection (may be null) and shows it: the owner rebinds a widget with it. */
    void setConnection (ParameterConnection* newConnection);

    /** The connection, or null once it went away. */
    ParameterConnection* getConnection() const noexcept { return connection; }
    /** Whether the connection's parameter has modulations. */
    bool hasModulations() const;

protected:
    ParameterConnection* connection = nullptr;

    JUCE_DECLARE_NON_COPYABLE (ParameterWidget)
};
} // namespace Corvane::Common

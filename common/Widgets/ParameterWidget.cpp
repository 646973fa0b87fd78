/*
 * Keeps the widget registered with the connection it points to, so pointer and registration change
 * together.
 */
#include "common/Widgets/ParameterWidget.h"

namespace Corvane::Common
{
ParameterWidget::ParameterWidget (ParameterConnection* boundConnection) : connection (boundConnection)
{
    if (connection != nullptr)
        connection->addListener (this);
}

ParameterWidget::~ParameterWidget()
{
    if (connection != nullptr)
        connection->removeListener (this);
}

void ParameterWidget::connectionGoingAway (ParameterConnection&)
{
    // Clearing the pointer keeps the destructor and setConnection from calling into a connection
    // that is gone.
    connection = nullptr;
}

void ParameterWidget::setConnection (ParameterConnection* newConnection)
{
    if (newConnection == connection)
        return;

    if (connection != nullptr)
        connection->removeListener (this);

    connection = newConnection;

    if (connection != nullptr)
    {
        connection->addListener (this);
        // The constructor makes no such call, since overrides of derived classes cannot be reached
        // from there.
        connectionTargetChanged (*connection);
    }
}

bool ParameterWidget::hasModulations() const
{
    return connection != nullptr && connection->getNumModulations() != 0;
}
} // namespace Corvane::Common

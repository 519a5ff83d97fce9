#pragma once

// Everything a caller of the task system needs.
#include "platform/tasks/Awaitables.h"
#include "platform/tasks/CancellationToken.h"
#include "platform/tasks/CancellationTokenRegistration.h"
#include "platform/tasks/CancellationTokenSource.h"
#include "platform/tasks/Combinators.h"
#include "platform/tasks/CompletionSource.h"
#include "platform/tasks/DelayType.h"
#include "platform/tasks/Options.h"
#include "platform/tasks/Task.h"
#include "platform/tasks/TaskStatus.h"
#include "platform/tasks/Timing.h"

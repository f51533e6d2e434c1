/*
 * Defines the dialog host's logging category; messages below warning are off by default.
 */
#include "modDialog.h"

Q_LOGGING_CATEGORY(lcDialog, "zyl.dialog", QtWarningMsg)

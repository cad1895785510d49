// The host toolkit's dialog library, controls, colour picker and workspace,
// and the core library's text, resource and memory helpers the dialog uses.
#ifndef HOST_DIALOG_H
#define HOST_DIALOG_H

#include "platform/kelcore/error.h"
#include "platform/kelcore/localizer.h"
#include "platform/kelcore/module_resources.h"
#include "platform/kelcore/recycled_memory.h"
#include "platform/kelcore/strings.h"
#include "platform/kellum/ui_lum.h"
#include "platform/kelui/messages.h"
#include "platform/kelui/nodes.h"
#include "platform/kelworkspace/workspace_utils.h"
#include "platform/toolbench/color_picker.h"

#endif

#pragma once
// Everything the shell uses from the framework layer, in one include.

#include "platform/AfxRes.h"
#include "platform/CmdTarget.h"
#include "platform/Controls.h"
#include "platform/Dc.h"
#include "platform/Dialog.h"
#include "platform/DialogBar.h"
#include "platform/DialogTemplate.h"
#include "platform/Geometry.h"
#include "platform/Object.h"
#include "platform/Resource.h"
#include "platform/String.h"
#include "platform/WinDef.h"
#include "platform/Wnd.h"
#include "platform/core/Bitmap.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Trace.h"

// Everything the application sees of the platform (EGL and GL ES: osp/sgl.h and
// osp/gles.h).
#pragma once

#include "osp/App.h"
#include "osp/Base.h"
#include "osp/Collection.h"
#include "osp/Io.h"
#include "osp/Locales.h"
#include "osp/Log.h"
#include "osp/Media.h"
#include "osp/Result.h"
#include "osp/System.h"
#include "osp/Timer.h"
#include "osp/Ui.h"
#include "osp/Uix.h"

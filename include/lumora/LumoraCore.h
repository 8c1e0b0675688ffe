// Everything a host of LumoraCore.dll compiles against.
#pragma once

#include <lumora/LumoraCoreExport.h>
#include <lumora/ztexception.h>
#include <lumora/FileManager.h>
#include <lumora/XorCrypt.h>
#include <lumora/QnVersionAPI.h>
#include <lumora/QnConfiguration.h>
#include <lumora/QnOSHelper.h>
#include <lumora/QnUidHelper.h>
#include <lumora/QnClientAPI.h>
#include <lumora/QnProcessUtils.h>
#include <lumora/JsExternal.h>

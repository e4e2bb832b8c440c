// Constants and names of the equipment build.
//
// One source serves both equipment kinds: EQUIP_KIND is 5 (air
// conditioning, NXACOMMN / NXAINIT) or 6 (sanitary plumbing, NXSCOMMN /
// NXSINIT, which also defines EQUIP_SANITARY). The code is written with the
// air-conditioning names; in the sanitary build the macros below give the
// classes, objects and free functions their sanitary names, so both builds
// export their own names.
#pragma once

#ifndef EQUIP_KIND
#  define EQUIP_KIND 5
#endif

#if EQUIP_KIND == 6
#  ifndef EQUIP_SANITARY
#    define EQUIP_SANITARY 1
#  endif
#endif

#ifdef EQUIP_SANITARY
#  define EQ_MODULE_NAME        "NxsCommn.dll"
#  define EQ_INIT_MODULE_NAME   "NXSINIT.dll"
#  define EQ_LETTER             0x53            // 'S', the difference merge
#  define EQ_NOTIFY_BASE        0x60000UL
#  define EQ_NOTIFY_SEKKEI      0x60001UL
#  define EQ_MSG_TOP            0x60000000UL
#  define EQ_TAG_BASE           0xF0000UL
#  define EQ_TAG_HIROI          0xF0100UL
#  define EQ_LAYER_KEY_HIGH     0x500
#  define EQ_APL_LAYER_NAME     "衛生"
#  define EQ_HEAD_TAG           "NVELK_S"
#  define EQ_HEAD_TAG_OLD       "VELK_S"
#  define EQ_CODE_MASTER        "SCODETBL.NXS"
#  define EQ_SETTINGS_TYPE      "Type=衛生グローバルデータ\n"
#  define EQ_SETTINGS_PREFIX    "Zum_San_"
#  define EQ_PRODUCT_TEXT       "衛生設備"
#  define EQ_PRODUCT_TEXT_CNV   "VelkCnv 衛生設備"
#  define EQ_HIROI_TOOLBAR      "衛生数量拾い"
#  define EQ_UPDATE_SUBKEY      "\\Sanitary"
#  define EQ_DATA_EXT           ".sts"
#  define EQ_DATA_FOLDER        "SANITARY"
#else
#  define EQ_MODULE_NAME        "NxaCommn.dll"
#  define EQ_INIT_MODULE_NAME   "NXAINIT.dll"
#  define EQ_LETTER             0x41            // 'A', the difference merge
#  define EQ_NOTIFY_BASE        0x50000UL
#  define EQ_NOTIFY_SEKKEI      0x50001UL
#  define EQ_MSG_TOP            0x50000000UL
#  define EQ_TAG_BASE           0xE0000UL
#  define EQ_TAG_HIROI          0xE0100UL
#  define EQ_LAYER_KEY_HIGH     0x400
#  define EQ_APL_LAYER_NAME     "空調"
#  define EQ_HEAD_TAG           "NVELK_A"
#  define EQ_HEAD_TAG_OLD       "VELK_A"
#  define EQ_CODE_MASTER        "ACODETBL.NXS"
#  define EQ_SETTINGS_TYPE      "Type=空調グローバルデータ\n"
#  define EQ_SETTINGS_PREFIX    "Zum_Air_"
#  define EQ_PRODUCT_TEXT       "空調設備"
#  define EQ_PRODUCT_TEXT_CNV   "VelkCnv 空調設備"
#  define EQ_HIROI_TOOLBAR      "空調数量拾い"
#  define EQ_UPDATE_SUBKEY      "\\Aircon"
#  define EQ_DATA_EXT           ".ats"
#  define EQ_DATA_FOLDER        "AIRCON"
#endif

// A message number of the library: the low 24 bits with the build's top byte.
#define EQ_MSG(low24) (EQ_MSG_TOP | ((low24) & 0x00FFFFFFUL))
// Record tag n (0x01 .. 0x42) of the equipment record stream.
#define EQ_TAG(n) (EQ_TAG_BASE | (n))
// Layer key of layer number n and sub-number s: every equipment layer
// number of the build is formed by it (8192 + 8n + s for kind 5, 10240 +
// 8n + s for kind 6).
#define EQ_LAYER_KEY(n, s) ((unsigned short)(((EQ_LAYER_KEY_HIGH | ((n) & 0xFF)) * 8) + ((s) & 7)))
// The current layer of a new drawing: layer 1.
#define EQ_LAYER_CURRENT EQ_LAYER_KEY(1, 0)

#ifdef EQUIP_SANITARY
#  define AGB_CSys               SGB_CSys
#  define AGB_sCSys              SGB_sCSys
#  define AGB_psCSys             SGB_psCSys
#  define AGB_CZum               SGB_CZum
#  define AGB_CWin               SGB_CWin
#  define CNxaCommnApp           CNxsCommnApp
#  define CNxAinitApp            CNxsInitApp
#  define AFR_CAirconFrameManager SFR_CSanitaryFrameManager
#  define agblSysInit            sgblSysInit
#  define agblSysExit            sgblSysExit
#  define agblZumInit            sgblZumInit
#  define agblZumExit            sgblZumExit
#  define agblWinInit            sgblWinInit
#  define agblWinExit            sgblWinExit
#  define afrmSysInit            sfrmSysInit
#  define afrmSysExit            sfrmSysExit
#  define agblSysConnectZumStart sgblSysConnectZumStart
#  define agblSysDanmenZumInit   sgblSysDanmenZumInit
#  define agblUpdateSysComp      sgblUpdateSysComp
#  define agblReadZum            sgblReadZum
#  define agblWriteZum           sgblWriteZum
#  define agblSabunZum           sgblSabunZum
#  define agblLayerStatusSet     sgblLayerStatusSet
#  define agblLayerStatusSetShoki sgblLayerStatusSetShoki
#  define agbMsgNotify           sgbMsgNotify
#  define agbSabunMerge          sgbSabunMerge
#  define agbNotifyReg           sgbNotifyReg
#  define agbZmnConvBokiIdo      sgbZmnConvBokiIdo
#  define aflGetCurHyojunData    sflGetCurHyojunData
#  define ADL_ConvHelpID         SDL_ConvHelpID
#endif

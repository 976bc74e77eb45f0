-- What the package needs beyond what wixl writes from Morvalen.wxs: the
-- administrator's first schedule written into Morvalen.ini, the settings
-- file's removal, and where the upgrade removes the older copy.
-- build_msi.sh runs each statement, ended by a ";" at the end of a line, on
-- the package, with @ProductVersion@ and @UpgradeCode@ standing for the
-- package's own. The messages are Japanese, as the package is: build_msi.sh
-- sets its code page to 932 first.

-- The public properties, each seeding the key the program itself writes:
--   SLOT1_EXECCHECK  ExecCheck  0 off, 1 on; on by itself when a time or
--                                an action of slot 1 is given
--   SLOT1_HOUR       Hour       0 to 23
--   SLOT1_MIN        Min        0 to 59
--   SLOT1_MODE       Mode       0 restart, 1 shutdown, 2 power off
--   TIMERFLAG        TimerFlag  0 off, 1 on, stored as "0" or "8"
--   CHECKFLAG        CheckFlag  0 off, 1 on, stored as "0" or "4"
-- Each key has a component of its own, installed only when its property was
-- given: a key not given is never written, so the program's default holds.
-- A removal takes them whatever it was given: a component whose condition
-- fails then would be left registered, with its mark. Their GUIDs stay
-- across versions, as the program's do. In the user's profile a component's
-- key path is a value under HKCU: a mark of each key the package seeded.
INSERT INTO `Component` (`Component`, `ComponentId`, `Directory_`, `Attributes`, `Condition`, `KeyPath`)
  VALUES ('SettingExecCheck', '{75223631-92E6-40E6-B978-F5255A48DA59}', 'INSTALLDIR', 4, 'SLOT1_EXECCHECK <> "" OR REMOVE~="ALL"', 'SeededExecCheck');
INSERT INTO `Component` (`Component`, `ComponentId`, `Directory_`, `Attributes`, `Condition`, `KeyPath`)
  VALUES ('SettingHour', '{D1FBFCEB-A238-4368-90AF-B063D0B4FAE4}', 'INSTALLDIR', 4, 'SLOT1_HOUR <> "" OR REMOVE~="ALL"', 'SeededHour');
INSERT INTO `Component` (`Component`, `ComponentId`, `Directory_`, `Attributes`, `Condition`, `KeyPath`)
  VALUES ('SettingMin', '{A5960130-1490-4CEC-AE28-CFECC0F7FC2A}', 'INSTALLDIR', 4, 'SLOT1_MIN <> "" OR REMOVE~="ALL"', 'SeededMin');
INSERT INTO `Component` (`Component`, `ComponentId`, `Directory_`, `Attributes`, `Condition`, `KeyPath`)
  VALUES ('SettingMode', '{5AA48C80-F162-4C70-828B-33F474CFFD23}', 'INSTALLDIR', 4, 'SLOT1_MODE <> "" OR REMOVE~="ALL"', 'SeededMode');
INSERT INTO `Component` (`Component`, `ComponentId`, `Directory_`, `Attributes`, `Condition`, `KeyPath`)
  VALUES ('SettingTimerFlag', '{FD6B164C-16FA-4F75-B55B-E5E5A8407A14}', 'INSTALLDIR', 4, 'TIMERFLAG <> "" OR REMOVE~="ALL"', 'SeededTimerFlag');
INSERT INTO `Component` (`Component`, `ComponentId`, `Directory_`, `Attributes`, `Condition`, `KeyPath`)
  VALUES ('SettingCheckFlag', '{192FB7FA-B182-4C2C-89BD-14418E57FE69}', 'INSTALLDIR', 4, 'CHECKFLAG <> "" OR REMOVE~="ALL"', 'SeededCheckFlag');
INSERT INTO `FeatureComponents` (`Feature_`, `Component_`) VALUES ('Complete', 'SettingExecCheck');
INSERT INTO `FeatureComponents` (`Feature_`, `Component_`) VALUES ('Complete', 'SettingHour');
INSERT INTO `FeatureComponents` (`Feature_`, `Component_`) VALUES ('Complete', 'SettingMin');
INSERT INTO `FeatureComponents` (`Feature_`, `Component_`) VALUES ('Complete', 'SettingMode');
INSERT INTO `FeatureComponents` (`Feature_`, `Component_`) VALUES ('Complete', 'SettingTimerFlag');
INSERT INTO `FeatureComponents` (`Feature_`, `Component_`) VALUES ('Complete', 'SettingCheckFlag');
-- Attribute 4: the key path is the Registry row named.
INSERT INTO `Registry` (`Registry`, `Root`, `Key`, `Name`, `Value`, `Component_`)
  VALUES ('SeededExecCheck', 1, 'Software\Morvalen\Seeded', 'ExecCheck', '#1', 'SettingExecCheck');
INSERT INTO `Registry` (`Registry`, `Root`, `Key`, `Name`, `Value`, `Component_`)
  VALUES ('SeededHour', 1, 'Software\Morvalen\Seeded', 'Hour', '#1', 'SettingHour');
INSERT INTO `Registry` (`Registry`, `Root`, `Key`, `Name`, `Value`, `Component_`)
  VALUES ('SeededMin', 1, 'Software\Morvalen\Seeded', 'Min', '#1', 'SettingMin');
INSERT INTO `Registry` (`Registry`, `Root`, `Key`, `Name`, `Value`, `Component_`)
  VALUES ('SeededMode', 1, 'Software\Morvalen\Seeded', 'Mode', '#1', 'SettingMode');
INSERT INTO `Registry` (`Registry`, `Root`, `Key`, `Name`, `Value`, `Component_`)
  VALUES ('SeededTimerFlag', 1, 'Software\Morvalen\Seeded', 'TimerFlag', '#1', 'SettingTimerFlag');
INSERT INTO `Registry` (`Registry`, `Root`, `Key`, `Name`, `Value`, `Component_`)
  VALUES ('SeededCheckFlag', 1, 'Software\Morvalen\Seeded', 'CheckFlag', '#1', 'SettingCheckFlag');

CREATE TABLE `IniFile` (`IniFile` CHAR(72) NOT NULL, `FileName` CHAR(255) NOT NULL LOCALIZABLE,
  `DirProperty` CHAR(72), `Section` CHAR(96) NOT NULL LOCALIZABLE, `Key` CHAR(128) NOT NULL LOCALIZABLE,
  `Value` CHAR(255) NOT NULL LOCALIZABLE, `Action` SHORT NOT NULL, `Component_` CHAR(72) NOT NULL
  PRIMARY KEY `IniFile`);
-- Action 0 creates the key or replaces its value.
INSERT INTO `IniFile` (`IniFile`, `FileName`, `DirProperty`, `Section`, `Key`, `Value`, `Action`, `Component_`)
  VALUES ('ExecCheck', 'Morvalen.ini', 'INSTALLDIR', 'Morvalen', 'ExecCheck', '[SLOT1_EXECCHECK]', 0, 'SettingExecCheck');
INSERT INTO `IniFile` (`IniFile`, `FileName`, `DirProperty`, `Section`, `Key`, `Value`, `Action`, `Component_`)
  VALUES ('Hour', 'Morvalen.ini', 'INSTALLDIR', 'Morvalen', 'Hour', '[SLOT1_HOUR]', 0, 'SettingHour');
INSERT INTO `IniFile` (`IniFile`, `FileName`, `DirProperty`, `Section`, `Key`, `Value`, `Action`, `Component_`)
  VALUES ('Min', 'Morvalen.ini', 'INSTALLDIR', 'Morvalen', 'Min', '[SLOT1_MIN]', 0, 'SettingMin');
INSERT INTO `IniFile` (`IniFile`, `FileName`, `DirProperty`, `Section`, `Key`, `Value`, `Action`, `Component_`)
  VALUES ('Mode', 'Morvalen.ini', 'INSTALLDIR', 'Morvalen', 'Mode', '[SLOT1_MODE]', 0, 'SettingMode');
INSERT INTO `IniFile` (`IniFile`, `FileName`, `DirProperty`, `Section`, `Key`, `Value`, `Action`, `Component_`)
  VALUES ('TimerFlag', 'Morvalen.ini', 'INSTALLDIR', 'Morvalen', 'TimerFlag', '[TimerFlagText]', 0, 'SettingTimerFlag');
INSERT INTO `IniFile` (`IniFile`, `FileName`, `DirProperty`, `Section`, `Key`, `Value`, `Action`, `Component_`)
  VALUES ('CheckFlag', 'Morvalen.ini', 'INSTALLDIR', 'Morvalen', 'CheckFlag', '[CheckFlagText]', 0, 'SettingCheckFlag');

-- A mistyped value fails the installation (exit code 1603, the reason in
-- the log) rather than leave a schedule that never fires. Type 19 shows its
-- text and ends the installation; type 51 sets a property.
INSERT INTO `CustomAction` (`Action`, `Type`, `Target`)
  VALUES ('RefuseExecCheck', 19, 'SLOT1_EXECCHECK には 0 または 1 を指定してください（指定された値: [SLOT1_EXECCHECK]）。');
INSERT INTO `CustomAction` (`Action`, `Type`, `Target`)
  VALUES ('RefuseHour', 19, 'SLOT1_HOUR には 0～23 の整数を指定してください（指定された値: [SLOT1_HOUR]）。');
INSERT INTO `CustomAction` (`Action`, `Type`, `Target`)
  VALUES ('RefuseMin', 19, 'SLOT1_MIN には 0～59 の整数を指定してください（指定された値: [SLOT1_MIN]）。');
INSERT INTO `CustomAction` (`Action`, `Type`, `Target`)
  VALUES ('RefuseMode', 19, 'SLOT1_MODE には 0（再起動）、1（シャットダウン）、2（電源断）のいずれかを指定してください（指定された値: [SLOT1_MODE]）。');
INSERT INTO `CustomAction` (`Action`, `Type`, `Target`)
  VALUES ('RefuseTimerFlag', 19, 'TIMERFLAG には 0 または 1 を指定してください（指定された値: [TIMERFLAG]）。');
INSERT INTO `CustomAction` (`Action`, `Type`, `Target`)
  VALUES ('RefuseCheckFlag', 19, 'CHECKFLAG には 0 または 1 を指定してください（指定された値: [CHECKFLAG]）。');
INSERT INTO `CustomAction` (`Action`, `Type`, `Source`, `Target`) VALUES ('SlotOnWithItsTime', 51, 'SLOT1_EXECCHECK', '1');
INSERT INTO `CustomAction` (`Action`, `Type`, `Source`, `Target`) VALUES ('TimerFlagOn', 51, 'TimerFlagText', '8');
INSERT INTO `CustomAction` (`Action`, `Type`, `Source`, `Target`) VALUES ('TimerFlagOff', 51, 'TimerFlagText', '0');
INSERT INTO `CustomAction` (`Action`, `Type`, `Source`, `Target`) VALUES ('CheckFlagOn', 51, 'CheckFlagText', '4');
INSERT INTO `CustomAction` (`Action`, `Type`, `Source`, `Target`) VALUES ('CheckFlagOff', 51, 'CheckFlagText', '0');

-- Checked and turned into texts after the launch conditions (100) and
-- before costing (800), where the components' conditions are read. A
-- removal is never refused for a property.
INSERT INTO `InstallExecuteSequence` (`Action`, `Condition`, `Sequence`)
  VALUES ('RefuseExecCheck', 'NOT Installed AND SLOT1_EXECCHECK <> "" AND SLOT1_EXECCHECK <> "0" AND SLOT1_EXECCHECK <> "1"', 110);
INSERT INTO `InstallExecuteSequence` (`Action`, `Condition`, `Sequence`)
  VALUES ('RefuseHour', 'NOT Installed AND SLOT1_HOUR <> "" AND NOT (SLOT1_HOUR >= 0 AND SLOT1_HOUR <= 23)', 111);
INSERT INTO `InstallExecuteSequence` (`Action`, `Condition`, `Sequence`)
  VALUES ('RefuseMin', 'NOT Installed AND SLOT1_MIN <> "" AND NOT (SLOT1_MIN >= 0 AND SLOT1_MIN <= 59)', 112);
INSERT INTO `InstallExecuteSequence` (`Action`, `Condition`, `Sequence`)
  VALUES ('RefuseMode', 'NOT Installed AND SLOT1_MODE <> "" AND SLOT1_MODE <> "0" AND SLOT1_MODE <> "1" AND SLOT1_MODE <> "2"', 113);
INSERT INTO `InstallExecuteSequence` (`Action`, `Condition`, `Sequence`)
  VALUES ('RefuseTimerFlag', 'NOT Installed AND TIMERFLAG <> "" AND TIMERFLAG <> "0" AND TIMERFLAG <> "1"', 114);
INSERT INTO `InstallExecuteSequence` (`Action`, `Condition`, `Sequence`)
  VALUES ('RefuseCheckFlag', 'NOT Installed AND CHECKFLAG <> "" AND CHECKFLAG <> "0" AND CHECKFLAG <> "1"', 115);
INSERT INTO `InstallExecuteSequence` (`Action`, `Condition`, `Sequence`)
  VALUES ('SlotOnWithItsTime', 'SLOT1_EXECCHECK = "" AND (SLOT1_HOUR <> "" OR SLOT1_MIN <> "" OR SLOT1_MODE <> "")', 120);
INSERT INTO `InstallExecuteSequence` (`Action`, `Condition`, `Sequence`) VALUES ('TimerFlagOn', 'TIMERFLAG = "1"', 121);
INSERT INTO `InstallExecuteSequence` (`Action`, `Condition`, `Sequence`) VALUES ('TimerFlagOff', 'TIMERFLAG = "0"', 122);
INSERT INTO `InstallExecuteSequence` (`Action`, `Condition`, `Sequence`) VALUES ('CheckFlagOn', 'CHECKFLAG = "1"', 123);
INSERT INTO `InstallExecuteSequence` (`Action`, `Condition`, `Sequence`) VALUES ('CheckFlagOff', 'CHECKFLAG = "0"', 124);

-- The installed programs' list shows the folder, once costing has made it.
INSERT INTO `CustomAction` (`Action`, `Type`, `Source`, `Target`) VALUES ('RecordInstallFolder', 51, 'ARPINSTALLLOCATION', '[INSTALLDIR]');
INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) VALUES ('RecordInstallFolder', 1001);

-- The keys are written at their standard place, on the first install only:
-- by any later run the file is the user's. A repair or a repeat (Installed)
-- reinstalls every seeded component with properties that are not kept
-- between runs, and would write an empty Hour= over the user's; an upgrade
-- (WIX_UPGRADE_DETECTED, a same-version rebuild too) given the first
-- install's command line again would write the first schedule back.
-- They are taken away on a removal, but not when an upgrade removes the
-- older copy: its keys are the user's settings by then, and the newer copy
-- reads them.
INSERT INTO `InstallExecuteSequence` (`Action`, `Condition`, `Sequence`) VALUES ('RemoveIniValues', 'NOT UPGRADINGPRODUCTCODE', 3100);
INSERT INTO `InstallExecuteSequence` (`Action`, `Condition`, `Sequence`)
  VALUES ('WriteIniValues', 'NOT Installed AND NOT WIX_UPGRADE_DETECTED', 5100);

-- A removal deletes the settings file, whoever wrote it, so that the folder
-- can go too; then Programs, if that left it empty (it may hold other
-- programs).
INSERT INTO `RemoveFile` (`FileKey`, `Component_`, `FileName`, `DirProperty`, `InstallMode`)
  VALUES ('SettingsFile', 'Program', 'Morvalen.ini', 'INSTALLDIR', 2);
INSERT INTO `RemoveFile` (`FileKey`, `Component_`, `DirProperty`, `InstallMode`)
  VALUES ('RemoveUserPrograms', 'Program', 'UserProgramsFolder', 2);

-- The older copy goes once the newer one is in place, so that the shared
-- components (the program, its folder, Morvalen.ini) pass from one to the
-- other instead of being removed and installed again. The program's file is
-- then replaced by Windows Installer's versioning rules, which the File
-- table's Version (build_msi.sh) lets it apply.
UPDATE `InstallExecuteSequence` SET `Sequence` = 6700 WHERE `Action` = 'RemoveExistingProducts';


-- The six properties are secure, so that an install that runs elevated (a
-- user assignment by policy, AlwaysInstallElevated) passes them on instead
-- of dropping them. wixl writes this row with its two upgrade properties,
-- which stay in it.
UPDATE `Property` SET `Value` = 'WIX_DOWNGRADE_DETECTED;WIX_UPGRADE_DETECTED;SLOT1_EXECCHECK;SLOT1_HOUR;SLOT1_MIN;SLOT1_MODE;TIMERFLAG;CHECKFLAG'
  WHERE `Property` = 'SecureCustomProperties';

-- A copy that CloseMorvalen ended for an upgrade or a repair is started
-- again from the new file, once the older copy's removal (run inside this
-- installation, with its own close) is over too. Immediate actions run as the installing user,
-- so it starts in that user's session, as the Startup shortcut would have.
-- Type 210: the installed file (18), not waited for (128), its exit code not
-- examined (64). MorvalenWasClosed is what CloseMorvalen sets.
INSERT INTO `CustomAction` (`Action`, `Type`, `Source`, `Target`) VALUES ('StartMorvalenAgain', 210, 'MorvalenExe', '');
INSERT INTO `InstallExecuteSequence` (`Action`, `Condition`, `Sequence`)
  VALUES ('StartMorvalenAgain', 'MorvalenWasClosed AND NOT REMOVE~="ALL"', 6800);

-- A package of the installed version upgrades it in place, as a deployment
-- tool's rebuild or re-signing of a release must: two entries would share one
-- set of components, and removing either would break the other. Attribute 1
-- migrates the features, 512 takes the upper bound in. The row that refuses a
-- downgrade starts above this version (without 256, its lower bound is out),
-- so a same version is an upgrade and only a newer one is refused. wixl
-- writes the row without 512, and a key column cannot be updated.
-- https://learn.microsoft.com/en-us/windows/win32/msi/upgrade-table
DELETE FROM `Upgrade` WHERE `ActionProperty` = 'WIX_UPGRADE_DETECTED';
INSERT INTO `Upgrade` (`UpgradeCode`, `VersionMax`, `Attributes`, `ActionProperty`)
  VALUES ('@UpgradeCode@', '@ProductVersion@', 513, 'WIX_UPGRADE_DETECTED');

-- A failed or cancelled installation that closed a copy starts it again
-- too, or tonight's slot would be skipped. The rollback action (1280 added
-- to 210: in the script, run only on rollback, impersonated, so as the
-- installing user in that user's session) goes in right after the script
-- begins: a rollback undoes the script backwards, so it runs last, once the
-- older files are back in place.
-- https://learn.microsoft.com/en-us/windows/win32/msi/custom-action-in-script-execution-options
INSERT INTO `CustomAction` (`Action`, `Type`, `Source`, `Target`) VALUES ('StartMorvalenOnRollback', 1490, 'MorvalenExe', '');
INSERT INTO `InstallExecuteSequence` (`Action`, `Condition`, `Sequence`)
  VALUES ('StartMorvalenOnRollback', 'MorvalenWasClosed', 1501);

-- wixl writes the downgrade's refusal as Morvalen.wxs gives it, in ASCII.
UPDATE `LaunchCondition` SET `Description` = '新しいバージョンの Morvalen が既にインストールされています。'
  WHERE `Condition` = 'NOT WIX_DOWNGRADE_DETECTED';

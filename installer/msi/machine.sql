-- What makes tables.sql's statements the per-machine package's: run after
-- them, on the package Morvalen.wxs makes with Scope "machine", in the same
-- form (build_msi.sh). The seeds, their checks, the upgrade rows and the
-- settings file's removal stay as tables.sql writes them.

-- The seeded keys' components are other resources here (marks under HKLM,
-- Morvalen.ini in Program Files), so they are components of their own GUIDs:
-- one GUID in two places would break the component rules.
-- https://learn.microsoft.com/en-us/windows/win32/msi/organizing-applications-into-components
UPDATE `Component` SET `ComponentId` = '{64ED6820-B3F1-45A4-927D-220CA35CFC19}' WHERE `Component` = 'SettingExecCheck';
UPDATE `Component` SET `ComponentId` = '{9FEF571D-0E54-4611-A781-2184CC8F0369}' WHERE `Component` = 'SettingHour';
UPDATE `Component` SET `ComponentId` = '{B549A1A1-88CF-412A-89F6-6177DF179245}' WHERE `Component` = 'SettingMin';
UPDATE `Component` SET `ComponentId` = '{50FF2F69-8CFA-41A0-8B7B-475CEB42D03F}' WHERE `Component` = 'SettingMode';
UPDATE `Component` SET `ComponentId` = '{9048F0CB-9AD6-4ADE-9D11-4C729C651397}' WHERE `Component` = 'SettingTimerFlag';
UPDATE `Component` SET `ComponentId` = '{4F2DF0C2-32F6-4410-8642-D2E130DF0E92}' WHERE `Component` = 'SettingCheckFlag';
-- Root 2: the marks of the machine's seeds are the machine's, under HKLM.
UPDATE `Registry` SET `Root` = 2 WHERE `Key` = 'Software\Morvalen\Seeded';

-- No Programs folder of a user's profile to take away.
DELETE FROM `RemoveFile` WHERE `FileKey` = 'RemoveUserPrograms';

-- The package's own close and its starts again are the per-user package's.
-- Installed for the machine, the copies that hold the program's file run in
-- every user's session, where no window message of the installation reaches.
-- Windows Installer's Restart Manager closes them instead (a silent
-- installation always shuts the holders down), and starts again each copy
-- that registered for it. MSIRESTARTMANAGERCONTROL stays unset, its default.
-- https://learn.microsoft.com/en-us/windows/win32/rstmgr/using-restart-manager-with-an-existing-installer
-- https://learn.microsoft.com/en-us/windows/win32/msi/using-windows-installer-with-restart-manager
DELETE FROM `InstallExecuteSequence` WHERE `Action` = 'StartMorvalenAgain';
DELETE FROM `CustomAction` WHERE `Action` = 'StartMorvalenAgain';
DELETE FROM `InstallExecuteSequence` WHERE `Action` = 'StartMorvalenOnRollback';
DELETE FROM `CustomAction` WHERE `Action` = 'StartMorvalenOnRollback';

-- A first install starts Morvalen once, in the session of the user who
-- installs, as the next logon would: an immediate action runs as that user.
-- A deployment tool's install as SYSTEM (Intune's device context,
-- Configuration Manager, Group Policy at start-up) has no user's session:
-- there the Run entry starts it at each user's logon. Type 210: the
-- installed file, not waited for, its exit code not examined. An upgrade
-- leaves the start to Restart Manager, which restarts the copies it closed.
-- https://learn.microsoft.com/en-us/windows/win32/msi/usersid
INSERT INTO `CustomAction` (`Action`, `Type`, `Source`, `Target`) VALUES ('StartMorvalen', 210, 'MorvalenExe', '');
INSERT INTO `InstallExecuteSequence` (`Action`, `Condition`, `Sequence`)
  VALUES ('StartMorvalen', 'NOT Installed AND NOT WIX_UPGRADE_DETECTED AND UserSID <> "S-1-5-18"', 6800);

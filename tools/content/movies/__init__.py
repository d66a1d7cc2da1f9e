"""The movies command and the loading screen's, the debriefing's and the HUD's descriptions."""

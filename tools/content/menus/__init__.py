"""The menu movies' kit, the front end's and the pause menu's descriptions and the missions' and aircraft's pictures."""

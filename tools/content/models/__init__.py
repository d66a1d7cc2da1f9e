"""The models: aircraft, units, cinematics and speed effects, with their paints."""

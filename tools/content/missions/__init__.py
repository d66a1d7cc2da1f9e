"""The missions' descriptions and the tool making their scenes and lands."""

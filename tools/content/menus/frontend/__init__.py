"""The front-end movie's screens, one module per group (menus/frontend_movie.py lists them)."""
